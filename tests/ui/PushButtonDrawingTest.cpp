#include <windows.h>
#include <commctrl.h>
#include <d2d1_1.h>
#include <d2d1effects.h>
#include <shellapi.h>
#include <uxtheme.h>
#include <vssym32.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "resources/GdiBitmaps.h"
#include "tests/resources/CompositionTestImages.h"
#include "tests/ui/PushButtonHarness.h"
#include "tests/ui/RecreatingD2DFactory.h"
#include "ui/Controls.h"
#include "ui/WindowProperties.h"

using namespace ButtonTest;

// Wine draws these buttons as Windows would with two differences, which the
// checks below allow for:
// - Its device context offers no Scale or ColorMatrix effect (CreateEffect
//   answers 0x88990028), so every image takes the plain DrawBitmap path with
//   linear interpolation; the effect path cannot run under Wine.
// - Its DC render target copies its whole surface over the bound client area
//   at EndDraw instead of drawing over what the DC holds, so after an image
//   is drawn everything but the image (and what GDI draws later: text, halo)
//   is transparent black. The parent's background and the face are therefore
//   checked on drawings without an image, and image pixels by their red
//   channel, which the green parent, the black of Wine and the pure red image
//   keep apart either way.
namespace
{
constexpr bool c_themes[] = {true, false};

const char* ThemeName(bool themed) { return themed ? "themed" : "unthemed"; }

class PushButtonDrawing : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(D2D1CreateFactory(D2D1_FACTORY_TYPE_SINGLE_THREADED, &m_factory), S_OK);
        m_parent = std::make_unique<CTestParent>(m_factory.Get());
        ASSERT_TRUE(m_parent->m_hWnd);
        m_image = SolidBitmap(256, 256, {0, 0, 255, 255});
        SetFocus(m_parent->m_hWnd);
    }
    void TearDown() override
    {
        m_parent.reset();
        m_image.Reset();
    }

    // A wrapped push button whose content box is contentWidth x contentHeight,
    // showing image (none: no "WICBitmap").
    std::unique_ptr<CImageButton> MakeButton(bool themed, LONG style, int contentWidth, int contentHeight,
                                             IWICBitmapSource* image, const wchar_t* text = L"")
    {
        const HWND window = m_parent->AddButton(text, style, 200, 200, themed);
        auto button = std::make_unique<CImageButton>(window);
        EXPECT_EQ(button->m_theme != nullptr, themed);
        const RECT margins = Margins(*button);
        SetWindowPos(window, nullptr, 0, 0, contentWidth + margins.left + margins.right,
                     contentHeight + margins.top + margins.bottom, SWP_NOMOVE | SWP_NOZORDER);
        if (image)
            button->SetDrawBitmap(image);
        return button;
    }

    ComPtr<ID2D1Factory> m_factory;
    std::unique_ptr<CTestParent> m_parent;
    ComPtr<IWICBitmap> m_image;
};

// The image occupies exactly rect (client coordinates): its corners are red,
// the pixels just outside each edge are not.
void ExpectImageAt(const Canvas& canvas, RECT rect)
{
    const int midX = (rect.left + rect.right) / 2, midY = (rect.top + rect.bottom) / 2;
    EXPECT_TRUE(canvas.At(rect.left, rect.top).IsImage());
    EXPECT_TRUE(canvas.At(rect.right - 1, rect.bottom - 1).IsImage());
    EXPECT_FALSE(canvas.At(rect.left - 1, midY).IsImage());
    EXPECT_FALSE(canvas.At(rect.right, midY).IsImage());
    EXPECT_FALSE(canvas.At(midX, rect.top - 1).IsImage());
    EXPECT_FALSE(canvas.At(midX, rect.bottom).IsImage());
}

TEST_F(PushButtonDrawing, PlacesTheImageBoxByTheAlignmentBits)
{
    // At 96 dpi with one-pixel borders. Right and bottom alignment place the
    // image like left and top; a 100 x 40 box centres a 40 x 40 box at 30.
    const struct
    {
        LONG style;
        int width, height;
        RECT image; // within the content box
    } cases[] = {
        {BS_CENTER | BS_VCENTER, 100, 40, {31, 1, 69, 39}},
        {0, 100, 40, {31, 1, 69, 39}},
        {BS_LEFT | BS_VCENTER, 100, 40, {1, 1, 39, 39}},
        {BS_RIGHT | BS_VCENTER, 100, 40, {1, 1, 39, 39}},
        {BS_CENTER | BS_VCENTER, 40, 100, {1, 31, 39, 69}},
        {BS_CENTER | BS_TOP, 40, 100, {1, 1, 39, 39}},
        {BS_CENTER | BS_BOTTOM, 40, 100, {1, 1, 39, 39}},
    };
    for (bool themed : c_themes)
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << ThemeName(themed) << " style 0x" << std::hex << c.style);
            auto button = MakeButton(themed, BS_PUSHBUTTON | c.style, c.width, c.height, m_image);
            const RECT margins = Margins(*button);
            RECT expected = c.image;
            OffsetRect(&expected, margins.left, margins.top);
            ExpectImageAt(*PrintClient(button->m_hWnd), expected);
        }
}

TEST_F(PushButtonDrawing, RoutesTheRealButtonsNotificationsAndAnswersEachStage)
{
    // The button asks its parent at each stage; a transparent control skips
    // its erasing, others keep it, and every pre-paint is the wrapper's own.
    // (Wine's button ends its whole paint when the erase stage answers
    // CDRF_SKIPDEFAULT, so there a transparent control gets no pre-paint.)
    for (DWORD exStyle : {0ul, static_cast<DWORD>(WS_EX_TRANSPARENT)})
    {
        SCOPED_TRACE(exStyle);
        CImageButton button(m_parent->AddButton(L"", BS_PUSHBUTTON, 60, 30, true, exStyle));
        m_parent->m_answers.clear();
        PrintClient(button.m_hWnd);
        ASSERT_FALSE(m_parent->m_answers.empty());
        EXPECT_EQ(m_parent->m_answers.front().stage, static_cast<DWORD>(CDDS_PREERASE));
        for (const CTestParent::Answer& answer : m_parent->m_answers)
        {
            if (answer.stage == CDDS_PREERASE || answer.stage == CDDS_POSTERASE)
            {
                EXPECT_EQ(answer.result, exStyle ? 0x24 : 0);
            }
            else if (answer.stage == CDDS_PREPAINT)
            {
                EXPECT_EQ(answer.result, CDRF_SKIPDEFAULT);
            }
        }
        if (!exStyle)
        {
            EXPECT_EQ(m_parent->m_answers.back().stage, static_cast<DWORD>(CDDS_PREPAINT));
        }
    }
}

TEST_F(PushButtonDrawing, AnswersTheOtherStagesAndLeavesUnknownControlsAlone)
{
    CImageButton button(m_parent->AddButton(L"", BS_PUSHBUTTON, 60, 30, true, WS_EX_TRANSPARENT));
    const struct
    {
        DWORD stage;
        LRESULT answer;
    } cases[] = {{CDDS_PREERASE, 0x24}, {CDDS_POSTERASE, 0x24}, {CDDS_POSTPAINT, 0}, {CDDS_ITEMPREPAINT, 0}};
    for (const auto& c : cases)
    {
        NMCUSTOMDRAW customDraw = {};
        customDraw.dwDrawStage = c.stage;
        LRESULT result = 77;
        EXPECT_TRUE(button.OnCustomDraw(&customDraw, &result));
        EXPECT_EQ(result, c.answer) << c.stage;
    }
    // A window of a class the toolkit does not know (kind 0).
    CWnd other(m_parent->m_hWnd);
    NMCUSTOMDRAW customDraw = {};
    customDraw.dwDrawStage = CDDS_PREPAINT;
    LRESULT result = 77;
    EXPECT_FALSE(other.OnCustomDraw(&customDraw, &result));
    EXPECT_EQ(result, 77);
}

TEST_F(PushButtonDrawing, FadesTheIdleImageAndShowsItWholeWhenHotPressedOrFocused)
{
    // Red is 255 at full opacity; the parent's green and Wine's black add none.
    const struct
    {
        unsigned idleOpacity;
        UINT itemState;
        bool focused;
        int red;
    } cases[] = {
        {50, 0, false, 128},
        {50, CDIS_HOT, false, 255},
        {50, CDIS_SELECTED, false, 255},
        {50, 0, true, 255},
        {150, 0, false, 255},
        {100, 0, false, 255},
    };
    for (bool themed : c_themes)
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << ThemeName(themed) << " idle " << c.idleOpacity << " state 0x"
                                            << std::hex << c.itemState << " focused " << c.focused);
            auto button = MakeButton(themed, BS_PUSHBUTTON, 100, 40, m_image);
            SendMessageW(button->m_hWnd, WM_SETIMAGEOPACITY, c.idleOpacity, 0);
            SetFocus(c.focused ? button->m_hWnd : m_parent->m_hWnd);
            const RECT margins = Margins(*button);
            EXPECT_NEAR(PrePaint(*button, c.itemState)->At(margins.left + 50, margins.top + 20).r, c.red, 3);
        }
}

TEST_F(PushButtonDrawing, DrawsADisabledButtonDisabledWhateverItsOtherStates)
{
    // Selected, hot and "Check" 2 at once: with a style the image is at the
    // disabled alpha (64 of 255) and not moved as a pressed one would be;
    // without a style it keeps the idle opacity.
    for (bool themed : c_themes)
    {
        SCOPED_TRACE(ThemeName(themed));
        auto button = MakeButton(themed, BS_PUSHBUTTON, 100, 40, m_image);
        EnableWindow(button->m_hWnd, FALSE);
        SetPropW(button->m_hWnd, kPropCheck, reinterpret_cast<HANDLE>(2));
        const RECT margins = Margins(*button);
        const auto canvas = PrePaint(*button, CDIS_SELECTED | CDIS_HOT);
        EXPECT_NEAR(canvas->At(margins.left + 50, margins.top + 20).r, themed ? 64 : 255, 3);
        // The pressed offset would colour the column right of the image.
        EXPECT_EQ(canvas->At(margins.left + 69, margins.top + 20).r, 0);
        RemovePropW(button->m_hWnd, kPropCheck);
    }
}

TEST_F(PushButtonDrawing, DrawsCheckTwoPressedOnePixelRightAndDown)
{
    for (bool themed : c_themes)
    {
        SCOPED_TRACE(ThemeName(themed));
        auto button = MakeButton(themed, BS_PUSHBUTTON, 100, 40, m_image);
        SetPropW(button->m_hWnd, kPropCheck, reinterpret_cast<HANDLE>(2));
        const RECT margins = Margins(*button);
        RECT pressed = {32, 2, 70, 40};
        OffsetRect(&pressed, margins.left, margins.top);
        ExpectImageAt(*PrintClient(button->m_hWnd), pressed);
        RemovePropW(button->m_hWnd, kPropCheck);
    }
}

TEST_F(PushButtonDrawing, ShowsTheFaceOnlyWhenItMatters)
{
    // Without an image, so that what lies beside the content box stays as drawn.
    const struct
    {
        LONG style;
        UINT itemState;
        bool alwaysDrawBackground;
        bool face;
    } cases[] = {
        {BS_PUSHBUTTON, 0, false, false},
        {BS_DEFPUSHBUTTON, 0, false, false},
        {BS_PUSHBUTTON, CDIS_HOT, false, true},
        {BS_PUSHBUTTON, CDIS_SELECTED, false, true},
        {BS_PUSHBUTTON, CDIS_FOCUS, false, true},
        {BS_DEFPUSHBUTTON, CDIS_FOCUS, false, true},
        {BS_PUSHBUTTON, 0, true, true},
    };
    for (bool themed : c_themes)
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << ThemeName(themed) << " style " << c.style << " state 0x" << std::hex
                                            << c.itemState << " always " << c.alwaysDrawBackground);
            auto button = MakeButton(themed, c.style, 100, 40, nullptr);
            button->m_alwaysDrawBackground = c.alwaysDrawBackground;
            const auto canvas = PrePaint(*button, c.itemState);
            // The middle of the left margin, where a face has its frame.
            const Pixel beside = canvas->At(1, canvas->Height() / 2);
            EXPECT_EQ(!beside.IsParent(), themed && c.face);
            EXPECT_TRUE(canvas->At(canvas->Width() / 2, canvas->Height() / 2).IsParent() || (themed && c.face));
        }
}

TEST_F(PushButtonDrawing, DrawsTheShieldAtTheContentsBottomLeft)
{
    // With the content box at (L, T) and H high, the shield is s = 2 (H - 2T) / 5
    // wide and s + L high, from (2L, H - s - L) down to H; none when H <= 2T.
    SHSTOCKICONINFO info = {};
    info.cbSize = sizeof(info);
    if (FAILED(SHGetStockIconInfo(SIID_SHIELD, SHGSI_ICON, &info)) || !info.hIcon)
        GTEST_SKIP() << "this system gives no shield icon (Wine answers S_OK without one): no shield is drawn";
    DestroyIcon(info.hIcon);
    const auto isDrawn = [](Pixel p) { return !p.IsParent() && (p.r || p.g || p.b || p.a); };
    for (bool themed : c_themes)
    {
        SCOPED_TRACE(ThemeName(themed));
        auto button = MakeButton(themed, BS_PUSHBUTTON, 100, 40, m_image);
        SetPropW(button->m_hWnd, kPropShield, reinterpret_cast<HANDLE>(1));
        const RECT margins = Margins(*button);
        const LONG left = margins.left, top = margins.top, side = 2 * (40 - 2 * top) / 5;
        const auto canvas = PrePaint(*button, 0);
        // Left of the centred image.
        const RECT shield = {2 * left, 40 - side - left, 2 * left + side, 40};
        RECT drawn = {};
        for (LONG y = 0; y < canvas->Height(); ++y)
            for (LONG x = 0; x < canvas->Width(); ++x)
                if (isDrawn(canvas->At(x, y)) && !canvas->At(x, y).IsImage() && x < margins.left + 31)
                    drawn = drawn.right ? RECT{std::min(drawn.left, x), std::min(drawn.top, y),
                                               std::max(drawn.right, x + 1), std::max(drawn.bottom, y + 1)}
                                        : RECT{x, y, x + 1, y + 1};
        SCOPED_TRACE(testing::Message() << "drawn " << drawn.left << "," << drawn.top << "," << drawn.right << ","
                                        << drawn.bottom);
        EXPECT_GE(drawn.left, shield.left);
        EXPECT_GE(drawn.top, shield.top);
        EXPECT_LE(drawn.right, shield.right);
        EXPECT_LE(drawn.bottom, shield.bottom);
        EXPECT_GT(drawn.right, drawn.left);
        RemovePropW(button->m_hWnd, kPropShield);
    }
}

TEST_F(PushButtonDrawing, DrawsNeitherImageNorTextWithoutAFactory)
{
    CTestParent parent(nullptr);
    for (bool themed : c_themes)
    {
        SCOPED_TRACE(ThemeName(themed));
        CImageButton button(parent.AddButton(L"Some text", BS_PUSHBUTTON, 106, 46, themed));
        button.SetDrawBitmap(m_image);
        // Only the parent's background: no image, no text and no face.
        const auto canvas = PrintClient(button.m_hWnd);
        EXPECT_EQ(canvas->Bounds([](Pixel p) { return !p.IsParent(); }).right, 0);
        EXPECT_FALSE(button.m_renderTarget);
    }
}

TEST_F(PushButtonDrawing, RemakesTheRenderTargetAtEveryDrawingWithoutAnImage)
{
    auto button = MakeButton(true, BS_PUSHBUTTON, 100, 40, nullptr, L"Some text");
    PrePaint(*button, 0);
    ComPtr<ID2D1DCRenderTarget> first = button->m_renderTarget;
    ASSERT_TRUE(first);
    EXPECT_FALSE(button->m_d2dBitmap);
    PrePaint(*button, 0);
    EXPECT_TRUE(button->m_renderTarget);
    EXPECT_NE(button->m_renderTarget.Get(), first.Get());
    // The first one was released by the wrapper; only this test holds it.
    EXPECT_EQ(RefCount(first), 1u);
}

// The window text in the unthemed path is TextOutW in the DC's colour, here
// white; with a style, the disabled text colour (grey) shows on Wine's black.
TEST_F(PushButtonDrawing, StartsTheTextAfterTheImageAndLeavesItOutForBitmapButtons)
{
    const auto isText = [](Pixel p) { return p.r > 60 && p.g > 60 && p.b > 60; };
    for (bool themed : c_themes)
    {
        SCOPED_TRACE(ThemeName(themed));
        auto button = MakeButton(themed, BS_PUSHBUTTON | BS_LEFT | BS_VCENTER, 200, 40, m_image, L"HH");
        if (themed)
            EnableWindow(button->m_hWnd, FALSE);
        const RECT margins = Margins(*button);
        RECT client;
        GetClientRect(button->m_hWnd, &client);
        Canvas canvas(client.right, client.bottom);
        SetTextColor(canvas.Dc(), RGB(255, 255, 255));
        NMCUSTOMDRAW customDraw = {{button->m_hWnd, 100, NM_CUSTOMDRAW}, CDDS_PREPAINT, canvas.Dc(), client, 0, 0, 0};
        LRESULT result = 0;
        ASSERT_TRUE(button->OnCustomDraw(&customDraw, &result));
        // The image ends at content x 39; the text starts at content.left + that + 3.
        const RECT text = canvas.Bounds(isText);
        EXPECT_GE(text.left, margins.left + (margins.left + 39) + 3);
        EXPECT_LE(text.left, margins.left + (margins.left + 39) + 3 + 3);

        if (!themed)
        {
            // Pressed ("Check" 2), the text moves with the image one pixel right and down.
            SetPropW(button->m_hWnd, kPropCheck, reinterpret_cast<HANDLE>(2));
            Canvas pressedCanvas(client.right, client.bottom);
            SetTextColor(pressedCanvas.Dc(), RGB(255, 255, 255));
            customDraw.hdc = pressedCanvas.Dc();
            ASSERT_TRUE(button->OnCustomDraw(&customDraw, &result));
            const RECT pressed = pressedCanvas.Bounds(isText);
            EXPECT_EQ(pressed.left, text.left + 1);
            EXPECT_EQ(pressed.top, text.top + 1);
            RemovePropW(button->m_hWnd, kPropCheck);
        }

        // A bitmap button (BS_BITMAP, given an image with BM_SETIMAGE) shows no text.
        // The button owns the bitmap from here; the wrapper frees it when the window goes.
        const HBITMAP bitmap = WICD2D::Create32bppDIB(8, 8);
        SetWindowLongW(button->m_hWnd, GWL_STYLE, GetWindowLongW(button->m_hWnd, GWL_STYLE) | BS_BITMAP);
        SendMessageW(button->m_hWnd, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
        ASSERT_TRUE(button->m_imageSet);
        Canvas bitmapCanvas(client.right, client.bottom);
        SetTextColor(bitmapCanvas.Dc(), RGB(255, 255, 255));
        customDraw.hdc = bitmapCanvas.Dc();
        ASSERT_TRUE(button->OnCustomDraw(&customDraw, &result));
        EXPECT_EQ(bitmapCanvas.Bounds(isText).right, 0);
        button.reset();
        EXPECT_EQ(GetObjectType(bitmap), 0u);
    }
}

TEST_F(PushButtonDrawing, DrawsTheHaloCaptionAroundItsText)
{
    const COLORREF halo = GetSysColor(COLOR_INFOBK);
    const auto isHalo = [halo](Pixel p) { return RGB(p.r, p.g, p.b) == halo; };
    const auto isCaption = [](Pixel p) { return p.r == 0 && p.g == 0 && p.b == 255; };
    auto button = MakeButton(true, BS_PUSHBUTTON, 100, 40, nullptr);
    button->m_haloText = L"Caption";
    button->m_drawTextFlags = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    RECT client;
    GetClientRect(button->m_hWnd, &client);
    RECT enabledCaption;
    for (bool disabled : {false, true})
    {
        SCOPED_TRACE(disabled ? "disabled" : "enabled");
        EnableWindow(button->m_hWnd, !disabled);
        Canvas canvas(client.right, client.bottom);
        SetTextColor(canvas.Dc(), RGB(0, 0, 255));
        NMCUSTOMDRAW customDraw = {{button->m_hWnd, 100, NM_CUSTOMDRAW}, CDDS_PREPAINT, canvas.Dc(), client, 0, 0, 0};
        LRESULT result = 0;
        ASSERT_TRUE(button->OnCustomDraw(&customDraw, &result));
        const RECT drawn = canvas.Bounds([](Pixel p) { return !p.IsParent(); });
        if (!disabled)
        {
            // Eight one-pixel offsets in the halo colour, then the caption itself.
            const RECT caption = canvas.Bounds(isCaption);
            const RECT around = canvas.Bounds(isHalo);
            ASSERT_GT(caption.right, caption.left);
            // (Edge pixels of both may be smoothed, so the bounds may differ by one more.)
            EXPECT_NEAR(around.left, caption.left - 1, 1);
            EXPECT_NEAR(around.top, caption.top - 1, 1);
            EXPECT_NEAR(around.right, caption.right + 1, 1);
            EXPECT_NEAR(around.bottom, caption.bottom + 1, 1);
            EXPECT_LT(around.left, caption.left);
            EXPECT_LT(around.top, caption.top);
            EXPECT_GT(around.right, caption.right);
            EXPECT_GT(around.bottom, caption.bottom);
            enabledCaption = drawn;
        }
        else
        {
            // Blended at the disabled alpha, where the enabled caption is.
            EXPECT_EQ(canvas.Bounds(isCaption).right, 0);
            EXPECT_EQ(drawn.left, enabledCaption.left);
            EXPECT_EQ(drawn.top, enabledCaption.top);
            EXPECT_EQ(drawn.right, enabledCaption.right);
            EXPECT_EQ(drawn.bottom, enabledCaption.bottom);
        }
    }
}

TEST_F(PushButtonDrawing, FadesThroughThePlainPathWhereTheDeviceContextHasNoEffects)
{
    // Wine's device context has no Scale or ColorMatrix effect: the effect
    // path cannot run under Wine. The plain DrawBitmap path draws the same
    // rectangle at the same opacity.
    auto button = MakeButton(true, BS_PUSHBUTTON, 100, 40, m_image);
    ASSERT_EQ(button->CreateDeviceResources(), S_OK);
    ComPtr<ID2D1DeviceContext> deviceContext;
    if (FAILED(button->m_renderTarget->QueryInterface(__uuidof(ID2D1DeviceContext), deviceContext.PutVoid())))
        GTEST_SKIP() << "this Direct2D offers no device context";
    ComPtr<ID2D1Effect> effect;
    if (SUCCEEDED(deviceContext->CreateEffect(CLSID_D2D1Scale, &effect)) ||
        SUCCEEDED(deviceContext->CreateEffect(CLSID_D2D1ColorMatrix, &effect)))
        GTEST_SKIP() << "this Direct2D has the effects; the plain path is not taken";
    deviceContext.Reset();
    SendMessageW(button->m_hWnd, WM_SETIMAGEOPACITY, 50, 0);
    const RECT margins = Margins(*button);
    RECT expected = {31, 1, 69, 39};
    OffsetRect(&expected, margins.left, margins.top);
    const auto canvas = PrePaint(*button, 0);
    EXPECT_NEAR(canvas->At(expected.left, expected.top).r, 128, 3);
    EXPECT_NEAR(canvas->At(expected.right - 1, expected.bottom - 1).r, 128, 3);
    EXPECT_EQ(canvas->At(expected.left - 1, expected.top + 10).r, 0);
    EXPECT_EQ(canvas->At(expected.right, expected.top + 10).r, 0);
}

TEST_F(PushButtonDrawing, SurvivesBadInputWithoutLeaks)
{
    ComPtr<IWICBitmap> huge = SolidBitmap(20000, 40, {0, 0, 255, 255});
    const std::wstring longText(10000, L'W');
    const struct
    {
        const char* name;
        int width, height;
        IWICBitmapSource* image;
        const wchar_t* text;
    } cases[] = {
        {"no WICBitmap", 100, 40, nullptr, L"Text"},
        {"0 x 0 content", 0, 0, m_image, L"Text"},
        {"one-pixel content", 1, 1, m_image, L"Text"},
        {"bitmap beyond the Direct2D maximum", 100, 40, huge, L""},
        {"10,000 characters of text", 100, 40, m_image, longText.c_str()},
    };
    const ULONG factoryReferences = RefCount(m_factory);
    for (bool themed : c_themes)
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << ThemeName(themed) << ", " << c.name);
            {
                auto button = MakeButton(themed, BS_PUSHBUTTON, c.width, c.height, c.image, c.text);
                SetPropW(button->m_hWnd, kPropShield, reinterpret_cast<HANDLE>(1));
                button->m_haloText = c.text;
                PrintClient(button->m_hWnd);
                PrePaint(*button, CDIS_HOT);
                EnableWindow(button->m_hWnd, FALSE);
                PrePaint(*button, 0);
                RemovePropW(button->m_hWnd, kPropShield);
            }
            // The wrapper and its window are gone: every reference is back.
            EXPECT_EQ(RefCount(m_factory), factoryReferences);
            EXPECT_EQ(RefCount(m_image), 1u);
            EXPECT_EQ(RefCount(huge), 1u);
        }
}

TEST_F(PushButtonDrawing, ClampsABitmapBeyondTheMaximumAndStillFitsIt)
{
    ComPtr<IWICBitmap> wide = SolidBitmap(20000, 40, {0, 0, 255, 255});
    auto button = MakeButton(false, BS_PUSHBUTTON | BS_LEFT, 200, 40, wide);
    PrePaint(*button, 0);
    ASSERT_TRUE(button->m_d2dBitmap);
    EXPECT_EQ(button->m_d2dBitmap->GetPixelSize().width, 16384u);
}

TEST_F(PushButtonDrawing, RecreatesTheDeviceResourcesWhenEndDrawAsks)
{
    // The parent's factory hands out a render target whose first EndDraw
    // answers D2DERR_RECREATE_TARGET. (The effects path's own handling of the
    // answer cannot run under Wine, whose device context has no effects.)
    const ComPtr<RecreatingD2DFactory> factory = ComPtr<RecreatingD2DFactory>::Attach(
        new RecreatingD2DFactory(m_factory.Get()));
    CTestParent parent(factory.Get());
    CImageButton button(parent.AddButton(L"", BS_PUSHBUTTON, 200, 200, true));
    const RECT margins = Margins(button);
    SetWindowPos(button.m_hWnd, nullptr, 0, 0, 100 + margins.left + margins.right, 40 + margins.top + margins.bottom,
                 SWP_NOMOVE | SWP_NOZORDER);
    button.SetDrawBitmap(m_image.Get());
    ASSERT_EQ(button.CreateDeviceResources(), S_OK);
    const ComPtr<ID2D1DCRenderTarget> lostTarget = button.m_renderTarget;
    const ComPtr<ID2D1Bitmap> lostBitmap = button.m_d2dBitmap;

    // The paint whose EndDraw asks: the target and the bitmap are made again
    // at once, and the old ones let go.
    PrePaint(button, 0);
    EXPECT_EQ(factory->TargetsMade(), 2);
    ASSERT_TRUE(button.m_renderTarget && button.m_d2dBitmap);
    EXPECT_NE(button.m_renderTarget.Get(), lostTarget.Get());
    EXPECT_NE(button.m_d2dBitmap.Get(), lostBitmap.Get());
    EXPECT_EQ(RefCount(lostTarget), 1u);
    EXPECT_EQ(RefCount(lostBitmap), 1u);

    // The next paint draws the image with the new ones and makes nothing more.
    RECT image = {31, 1, 69, 39};
    OffsetRect(&image, margins.left, margins.top);
    ExpectImageAt(*PrePaint(button, 0), image);
    EXPECT_EQ(factory->TargetsMade(), 2);
}

TEST_F(PushButtonDrawing, AnswersSuccessWithNothingMadeWithoutAFactory)
{
    CTestParent parent(nullptr);
    CImageButton button(parent.AddButton(L"", BS_PUSHBUTTON, 50, 20, true));
    EXPECT_EQ(button.CreateDeviceResources(), S_FALSE);
    EXPECT_FALSE(button.m_renderTarget);
    EXPECT_FALSE(button.m_d2dBitmap);
}
} // namespace
