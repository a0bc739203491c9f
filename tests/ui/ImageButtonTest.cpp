// The image button on real buttons: right clicks become left clicks through
// real injected input, double clicks reach the parent's wrapper, BM_SETIMAGE
// sets the style, and the Direct2D image in "WICBitmap" with its reference.
#include "ui/Controls.h"

#include <gtest/gtest.h>

#include <d2d1helper.h>
#include <uxtheme.h>

#include <memory>

#include "tests/resources/CompositionTestImages.h"
#include "tests/ui/WindowTestSupport.h"

using namespace UiTest;

namespace
{
constexpr int kButtonId = 1001;

// An image button that records the left presses and releases reaching it.
class RecordingImageButton : public CImageButton
{
public:
    using CImageButton::CImageButton;
    LRESULT OnLButtonDown(UINT, int, int) override
    {
        ++m_leftDowns;
        return 0;
    }
    LRESULT OnLButtonUp(UINT keys, int x, int y) override
    {
        ++m_leftUps;
        return CImageButton::OnLButtonUp(keys, x, y);
    }
    int m_leftDowns = 0;
    int m_leftUps = 0;
};

// Injected clicks land on a visible window under the pointer: one top-level
// window for all tests, with a child of its own for each test, which plays
// the dialog.
class ImageButton : public testing::Test
{
protected:
    static void SetUpTestSuite() { s_screen = CreateTestWindow(nullptr, 100, 100, 400, 300, true); }
    static void TearDownTestSuite() { DestroyWindow(s_screen); }

    void SetUp() override
    {
        g_injectingClick = false;
        g_lastRightButtonDown = 0;
        ASSERT_TRUE(s_screen);
        SetForegroundWindow(s_screen);
        m_top.Reset(CreateTestWindow(s_screen, 0, 0, 400, 300));
        ASSERT_TRUE(m_top);
        m_button = CreateControl(L"Button", BS_PUSHBUTTON, m_top.Get(), kButtonId, 10, 10, 100, 40, L"Go");
        ASSERT_TRUE(m_button);
        PointAtButton(0);
        PumpMessages(50);
    }

    // The pointer rests on the button, where injected clicks land; moved on
    // between presses so that two presses make no double click.
    void PointAtButton(int offset)
    {
        RECT rect = {};
        GetWindowRect(m_button, &rect);
        SetCursorPos(rect.left + 10 + offset, rect.top + 20);
    }
    void TearDown() override
    {
        // Input still on its way lands while the windows exist.
        PumpMessages(100);
        m_imageButton.reset();
        m_parent.reset();
    }

    void WrapParent() { m_parent = std::make_unique<ParentWrapper>(m_top.Get()); }
    void WrapButton() { m_imageButton = std::make_unique<RecordingImageButton>(m_button); }

    LPARAM ScreenPointInButton() const
    {
        RECT rect = {};
        GetWindowRect(m_button, &rect);
        return MAKELPARAM(rect.left + 5, rect.top + 5);
    }

    size_t Clicks() const
    {
        size_t clicks = 0;
        for (const Notification& command : m_parent->m_commands)
            clicks += command.from == m_button && command.id == kButtonId && command.code == BN_CLICKED;
        return clicks;
    }

    std::vector<Notification> DoubleClickNotifications() const
    {
        std::vector<Notification> found;
        for (const Notification& n : m_parent->m_notifications)
            if (n.code == BN_DOUBLECLICKED)
                found.push_back(n);
        return found;
    }

    static HWND s_screen;
    UniqueHWnd m_top;
    HWND m_button = nullptr;
    std::unique_ptr<ParentWrapper> m_parent;
    std::unique_ptr<RecordingImageButton> m_imageButton;
};

HWND ImageButton::s_screen = nullptr;

void SendMouse(DWORD flags)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    SendInput(1, &input, sizeof input);
}
} // namespace

TEST_F(ImageButton, ARightClickClicksTheButton)
{
    WrapParent();
    WrapButton();
    SendMouse(MOUSEEVENTF_RIGHTDOWN);
    SendMouse(MOUSEEVENTF_RIGHTUP);
    EXPECT_TRUE(PumpUntil([&] { return Clicks() == 1; }));
    EXPECT_EQ(m_imageButton->m_leftDowns, 1);
    EXPECT_EQ(m_imageButton->m_leftUps, 1);
    EXPECT_FALSE(g_injectingClick);
}

TEST_F(ImageButton, TwoRightPressesWithinTheDoubleClickTimeNotifyTheParentOfADoubleClick)
{
    WrapParent();
    WrapButton();
    SendMessageW(m_button, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    EXPECT_NE(g_lastRightButtonDown, 0u);
    EXPECT_TRUE(g_injectingClick);
    SendMessageW(m_button, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(g_lastRightButtonDown, 0u);
    const std::vector<Notification> notified = DoubleClickNotifications();
    ASSERT_EQ(notified.size(), 1u);
    EXPECT_EQ(notified[0].from, m_button);
    EXPECT_EQ(notified[0].id, UINT_PTR(kButtonId));
    EXPECT_EQ(notified[0].wParam, WPARAM(kButtonId));
    // The release of the right button: the one injected press is released.
    SendMessageW(m_button, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_button), ScreenPointInButton());
    EXPECT_FALSE(g_injectingClick);
    EXPECT_TRUE(PumpUntil([&] { return m_imageButton->m_leftUps == 1; }));
    EXPECT_EQ(m_imageButton->m_leftDowns, 1);

    // A third press starts again as a first press.
    PointAtButton(20);
    SendMessageW(m_button, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    EXPECT_NE(g_lastRightButtonDown, 0u);
    EXPECT_EQ(DoubleClickNotifications().size(), 1u);
    SendMessageW(m_button, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_button), ScreenPointInButton());
    EXPECT_TRUE(PumpUntil([&] { return m_imageButton->m_leftUps == 2; }));
    EXPECT_EQ(m_imageButton->m_leftDowns, 2);

    // A press later than the double-click time is a first press too.
    PointAtButton(40);
    g_lastRightButtonDown = GetMilliseconds() - GetDoubleClickTime() - 1;
    SendMessageW(m_button, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(DoubleClickNotifications().size(), 1u);
    SendMessageW(m_button, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_button), ScreenPointInButton());
    EXPECT_TRUE(PumpUntil([&] { return m_imageButton->m_leftUps == 3; }));

    // A left double click is told to the parent the same way.
    SendMessageW(m_button, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(DoubleClickNotifications().size(), 2u);
}

TEST_F(ImageButton, AContextMenuFromTheKeyboardInjectsOnlyTheRelease)
{
    WrapParent();
    WrapButton();
    SendMessageW(m_button, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_button), MAKELPARAM(-1, -1));
    EXPECT_FALSE(g_injectingClick);
    EXPECT_TRUE(PumpUntil([&] { return m_imageButton->m_leftUps == 1; }));
    EXPECT_EQ(m_imageButton->m_leftDowns, 0);
    // A request inside the button without a pending press injects both.
    PointAtButton(20);
    SendMessageW(m_button, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_button), ScreenPointInButton());
    EXPECT_TRUE(PumpUntil([&] { return m_imageButton->m_leftUps == 2; }));
    EXPECT_EQ(m_imageButton->m_leftDowns, 1);
}

TEST_F(ImageButton, WithoutAWrappedParentRightClicksStayRightClicks)
{
    WrapButton();
    SendMessageW(m_button, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    SendMessageW(m_button, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    SendMessageW(m_button, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_button), ScreenPointInButton());
    PumpMessages(200);
    EXPECT_EQ(m_imageButton->m_leftDowns, 0);
    EXPECT_EQ(m_imageButton->m_leftUps, 0);
}

TEST_F(ImageButton, SetImageLeavesTheStyleThatShowsTheImage)
{
    WrapParent();
    const struct
    {
        const wchar_t* className;
        DWORD style;
        DWORD expectedLowBits; // BS_ICON | BS_BITMAP of a button, SS_TYPEMASK of a static
    } cases[] = {
        {L"Button", BS_PUSHBUTTON | BS_ICON, BS_BITMAP},
        {L"Button", BS_PUSHBUTTON | BS_BITMAP, BS_BITMAP},
        {L"Button", BS_PUSHBUTTON, 0},
        {L"Static", SS_ICON | SS_REALSIZECONTROL, SS_BITMAP},
        {L"Static", SS_ICON, 0},
    };
    for (const auto& c : cases)
    {
        HWND control = CreateControl(c.className, c.style, m_top.Get(), 2000, 150, 10, 40, 40);
        CImageButton button(control);
        HBITMAP image = NewBitmap();
        SendMessageW(control, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(image));
        EXPECT_TRUE(button.m_imageSet);
        const DWORD style = GetWindowLongW(control, GWL_STYLE);
        const bool isButton = wcscmp(c.className, L"Button") == 0;
        EXPECT_EQ(style & (isButton ? DWORD(BS_ICON | BS_BITMAP) : DWORD(SS_TYPEMASK)), c.expectedLowBits)
            << c.className << " " << std::hex << c.style;
        DestroyWindow(control);
        DeleteObject(image);
    }
}

TEST_F(ImageButton, TheSetImageFunctionRunsForAnImageAndNoImageClearsTheText)
{
    WrapParent();
    WrapButton();
    int calls = 0;
    m_imageButton->m_onSetImage = [&](CImageButton* button) {
        EXPECT_EQ(button, m_imageButton.get());
        ++calls;
    };
    HBITMAP image = NewBitmap();
    SendMessageW(m_button, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(image));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(m_imageButton->GetWindowText(), L"Go");
    SendMessageW(m_button, BM_SETIMAGE, IMAGE_BITMAP, 0);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(m_imageButton->GetWindowText(), L"");
    DeleteObject(image);
}

TEST_F(ImageButton, KeepsACopyOfItsDrawBitmapWithOneReference)
{
    WrapParent();
    WrapButton();
    ComPtr<IWICBitmap> source = SolidBitmap(8, 8, {0, 255, 0, 255});
    Direct2DCanvas direct2D(1, 1);
    ComPtr<ID2D1Bitmap> deviceBitmap;
    ASSERT_EQ(direct2D.Target()->CreateBitmap(D2D1::SizeU(1, 1),
                                              D2D1::BitmapProperties(D2D1::PixelFormat(
                                                  DXGI_FORMAT_B8G8R8A8_UNORM, D2D1_ALPHA_MODE_PREMULTIPLIED)),
                                              &deviceBitmap),
              S_OK);
    m_imageButton->m_d2dBitmap = deviceBitmap;

    const auto updated = [&] {
        RECT update = {};
        return GetUpdateRect(m_button, &update, FALSE) != FALSE;
    };
    ValidateRect(m_button, nullptr);
    m_imageButton->SetDrawBitmap(source);
    auto* held = static_cast<IWICBitmapSource*>(GetPropW(m_button, kPropWICBitmap));
    ASSERT_TRUE(held);
    EXPECT_NE(held, static_cast<IWICBitmapSource*>(source.Get())) << "a memory copy";
    EXPECT_EQ(Pixels(held).At(7, 7), (Bgra{0, 255, 0, 255}));
    EXPECT_EQ(RefCount(source), 1u);
    EXPECT_EQ(RefCount(held), 1u) << "the property's own";
    EXPECT_FALSE(m_imageButton->m_d2dBitmap);
    EXPECT_TRUE(updated());

    // The image it already holds: nothing happens, not even a repaint.
    ValidateRect(m_button, nullptr);
    m_imageButton->SetDrawBitmap(held);
    EXPECT_FALSE(updated());
    EXPECT_EQ(GetPropW(m_button, kPropWICBitmap), held);

    // No image: the property holds null and its reference is given back.
    held->AddRef();
    m_imageButton->SetDrawBitmap(nullptr);
    EXPECT_EQ(GetPropW(m_button, kPropWICBitmap), nullptr);
    EXPECT_EQ(held->Release(), 0u);
}

TEST_F(ImageButton, GivesBackItsDrawBitmapWhenTheWindowGoesOrTheWrapperIsDeleted)
{
    WrapParent();
    ComPtr<IWICBitmap> source = SolidBitmap(8, 8, {0, 255, 0, 255});
    for (bool deleteWrapper : {false, true})
    {
        WrapButton();
        m_imageButton->SetDrawBitmap(source);
        auto* held = static_cast<IWICBitmapSource*>(GetPropW(m_button, kPropWICBitmap));
        ASSERT_TRUE(held);
        held->AddRef();
        if (deleteWrapper)
            m_imageButton.reset();
        else
            DestroyWindow(m_button);
        EXPECT_FALSE(IsWindow(m_button));
        EXPECT_EQ(held->Release(), 0u) << deleteWrapper;
        m_imageButton.reset();
        m_button = CreateControl(L"Button", BS_PUSHBUTTON, m_top.Get(), kButtonId, 10, 10, 100, 40, L"Go");
    }
}

TEST_F(ImageButton, OpensTheButtonThemeWhenVisualStylesAreActive)
{
    WrapButton();
    EXPECT_TRUE(m_imageButton->DrawsWithDirect2D());
    EXPECT_EQ(m_imageButton->m_theme != nullptr, IsAppThemed() && IsThemeActive());
}
