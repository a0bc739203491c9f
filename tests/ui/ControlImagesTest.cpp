// Control images on real buttons and statics: the composite of a base and
// its overlays, the copies of the records in the overlay properties and
// their references, the fitting of a static's image, the rebuild for
// WM_UPDATEBUTTONIMAGE and the bitmaps made and freed on the way.
#include "ui/Controls.h"

#include <gtest/gtest.h>

#include <objidl.h>

#include <memory>

#include "resources/TifImages.h"
#include "tests/core/TestLogSink.h"
#include "tests/resources/CompositionTestImages.h"
#include "tests/ui/WindowTestSupport.h"
#include "ui/OverlayRecordCopies.h"

using namespace UiTest;

namespace
{
constexpr Bgra kRed = {0, 0, 255, 255};
constexpr Bgra kGreen = {0, 255, 0, 255};
constexpr Bgra kBlue = {255, 0, 0, 255};
constexpr Bgra kWhite = {255, 255, 255, 255};
constexpr Bgra kBlack = {0, 0, 0, 255};
constexpr Bgra kYellow = {0, 255, 255, 255};

constexpr UINT32 kButtonImageId = 130; // a "TIF" of the test program
constexpr UINT32 kMissingId = 4242;     // no "TIF" of this id anywhere

// The pixels of a 32-bit bitmap, top row first.
class DibPixels
{
public:
    explicit DibPixels(HBITMAP bitmap)
    {
        const SIZE size = BitmapSize(bitmap);
        m_width = size.cx;
        m_height = size.cy;
        m_pixels.resize(size_t(m_width) * m_height);
        BITMAPINFO info = TopDown32BitInfo(m_width, m_height);
        const WindowDC screen(nullptr);
        EXPECT_EQ(GetDIBits(screen.Get(), bitmap, 0, m_height, m_pixels.data(), &info, DIB_RGB_COLORS), m_height);
    }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    Bgra At(int x, int y) const { return m_pixels[size_t(y) * m_width + x]; }

private:
    int m_width = 0, m_height = 0;
    std::vector<Bgra> m_pixels;
};

OverlayRecord Overlay(IWICBitmapSource* image, OverlayPosition position, UINT32 resourceId = 0)
{
    OverlayRecord record;
    record.overlayBitmap = ComPtr<IWICBitmapSource>(image);
    record.overlayPosition = position;
    record.overlayScale = 0.25f;
    record.overlayResourceID = resourceId;
    return record;
}

const OverlayRecord* StoredOverlay(HWND window, int number)
{
    return static_cast<const OverlayRecord*>(GetPropW(window, kPropOverlays[number]));
}

UINT_PTR ResourceIdOf(HWND window) { return reinterpret_cast<UINT_PTR>(GetPropW(window, kPropResourceID)); }

class ControlImages : public testing::Test
{
protected:
    void SetUp() override
    {
        m_top.Reset(CreateTestWindow());
        ASSERT_TRUE(m_top);
        m_parent = std::make_unique<ParentWrapper>(m_top.Get());
        m_parent->m_factory = m_direct2D.Factory();
    }
    void TearDown() override
    {
        // The parent's wrapper goes before its window.
        m_parent.reset();
    }

    HWND Control(const wchar_t* className, DWORD style, int width = 100, int height = 40)
    {
        HWND control = CreateControl(className, style, m_top.Get(), 1001, 0, 0, width, height);
        EXPECT_TRUE(control);
        return control;
    }

    Direct2DCanvas m_direct2D{1, 1};
    UniqueHWnd m_top;
    std::unique_ptr<ParentWrapper> m_parent;
    ComPtr<IWICBitmap> m_red = SolidBitmap(64, 64, kRed);
    ComPtr<IWICBitmap> m_green = SolidBitmap(4, 4, kGreen);
    ComPtr<IWICBitmap> m_blue = SolidBitmap(4, 4, kBlue);
};
} // namespace

TEST_F(ControlImages, ABaseWithoutOverlaysBecomesTheButtonsBitmapAndClearsTheProperties)
{
    HWND button = Control(L"Button", BS_BITMAP);
    CWnd wrapper(button);
    // What an earlier image left on the control.
    OverlayRecord earlier = Overlay(m_green, OverlayTopLeft);
    for (const wchar_t* name : kPropOverlays)
        wrapper.SetProperty(name, CopyOverlayRecord(earlier));
    wrapper.SetProperty(kPropResourceID, reinterpret_cast<HANDLE>(77));
    EXPECT_EQ(RefCount(m_green), 6u);

    wrapper.ComposeButtonImage(0, m_red, {});
    for (int number = 0; number < 4; ++number)
        EXPECT_EQ(StoredOverlay(button, number), nullptr) << number;
    EXPECT_EQ(GetPropW(button, kPropResourceID), nullptr);
    EXPECT_EQ(RefCount(m_green), 2u);
    HBITMAP held = HeldBitmap(button);
    ASSERT_TRUE(IsBitmap(held));
    const DibPixels pixels(held);
    EXPECT_EQ(pixels.Width(), 64);
    EXPECT_EQ(pixels.Height(), 64);
    EXPECT_EQ(pixels.At(0, 0), kRed);
    EXPECT_EQ(pixels.At(63, 63), kRed);

    // The next image frees this bitmap.
    wrapper.ComposeButtonImage(0, m_blue, {});
    EXPECT_FALSE(IsBitmap(held));
    EXPECT_TRUE(IsBitmap(HeldBitmap(button)));
    EXPECT_EQ(RefCount(m_red), 1u) << "nothing keeps the base";
}

TEST_F(ControlImages, AnImageButtonDrawsTheImageItselfAndKeepsNoBitmap)
{
    HWND button = Control(L"Button", BS_BITMAP);
    // A bitmap the button was given before it was wrapped.
    HBITMAP earlier = NewBitmap();
    SendMessageW(button, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(earlier));
    CImageButton imageButton(button);
    imageButton.ComposeButtonImage(0, m_red, {});
    EXPECT_EQ(HeldBitmap(button), nullptr);
    EXPECT_FALSE(IsBitmap(earlier)) << "the bitmap set before is taken away";
    auto* drawn = static_cast<IWICBitmapSource*>(GetPropW(button, kPropWICBitmap));
    ASSERT_TRUE(drawn);
    EXPECT_EQ(Pixels(drawn).At(10, 10), kRed);
}

TEST_F(ControlImages, DropsNullRecordsAndComposesTheRestInOrder)
{
    HWND button = Control(L"Button", BS_BITMAP);
    CWnd wrapper(button);
    const OverlayRecord first = Overlay(m_green, OverlayTopLeft, 11);
    const OverlayRecord second = Overlay(m_blue, OverlayBottomRight, 12);
    wrapper.SetProperty(kPropOverlay3, CopyOverlayRecord(first));
    wrapper.ComposeButtonImage(kButtonImageId, m_red, {&first, nullptr, &second});

    ASSERT_TRUE(StoredOverlay(button, 0));
    ASSERT_TRUE(StoredOverlay(button, 1));
    EXPECT_NE(StoredOverlay(button, 0), &first) << "a copy";
    EXPECT_EQ(StoredOverlay(button, 0)->overlayResourceID, 11u);
    EXPECT_EQ(StoredOverlay(button, 1)->overlayResourceID, 12u);
    EXPECT_EQ(StoredOverlay(button, 2), nullptr);
    EXPECT_EQ(StoredOverlay(button, 3), nullptr);
    EXPECT_EQ(ResourceIdOf(button), kButtonImageId);
    // Each copy holds a reference of its own.
    EXPECT_EQ(RefCount(m_green), 3u);
    EXPECT_EQ(RefCount(m_blue), 3u);

    // The 256 x 256 composite: the base over the canvas, each overlay in its corner.
    const DibPixels pixels(HeldBitmap(button));
    EXPECT_EQ(pixels.Width(), 256);
    EXPECT_EQ(pixels.Height(), 256);
    EXPECT_EQ(pixels.At(128, 128), kRed);
    EXPECT_EQ(pixels.At(10, 10), kGreen);
    EXPECT_EQ(pixels.At(250, 250), kBlue);
}

TEST_F(ControlImages, ComposesEveryOneOfFiveRecordsAndStoresTheFirstFour)
{
    HWND button = Control(L"Button", BS_BITMAP);
    CWnd wrapper(button);
    ComPtr<IWICBitmap> white = SolidBitmap(4, 4, kWhite), black = SolidBitmap(4, 4, kBlack),
                       yellow = SolidBitmap(4, 4, kYellow);
    const OverlayRecord records[] = {
        Overlay(m_green, OverlayTopLeft, 1), Overlay(m_blue, OverlayTopRight, 2),
        Overlay(white, OverlayBottomLeft, 3), Overlay(black, OverlayBottomRight, 4),
        Overlay(yellow, OverlayCentre, 5),
    };
    wrapper.ComposeButtonImage(0, m_red, {&records[0], &records[1], &records[2], &records[3], &records[4]});
    for (int number = 0; number < 4; ++number)
    {
        ASSERT_TRUE(StoredOverlay(button, number));
        EXPECT_EQ(StoredOverlay(button, number)->overlayResourceID, UINT32(number + 1));
    }
    EXPECT_EQ(RefCount(yellow), 2u) << "the fifth is not stored";
    const DibPixels pixels(HeldBitmap(button));
    EXPECT_EQ(pixels.At(10, 10), kGreen);
    EXPECT_EQ(pixels.At(250, 10), kBlue);
    EXPECT_EQ(pixels.At(10, 250), kWhite);
    EXPECT_EQ(pixels.At(250, 250), kBlack);
    EXPECT_EQ(pixels.At(128, 128), kYellow);
    EXPECT_EQ(pixels.At(128, 20), kRed);
}

TEST_F(ControlImages, WithoutAFactoryStoresTheOverlaysButShowsTheBaseAlone)
{
    m_parent->m_factory = nullptr;
    HWND button = Control(L"Button", BS_BITMAP);
    CWnd wrapper(button);
    const OverlayRecord record = Overlay(m_green, OverlayTopLeft, 11);
    wrapper.ComposeButtonImage(0, m_red, {&record});
    EXPECT_TRUE(StoredOverlay(button, 0));
    const DibPixels pixels(HeldBitmap(button));
    EXPECT_EQ(pixels.Width(), 64);
    EXPECT_EQ(pixels.At(0, 0), kRed);
}

TEST_F(ControlImages, NoBaseAndNoOverlaysLeaveTheControlWithoutAnImage)
{
    HWND button = Control(L"Button", BS_BITMAP);
    CWnd wrapper(button);
    wrapper.ComposeButtonImage(0, m_red, {});
    HBITMAP earlier = HeldBitmap(button);
    wrapper.ComposeButtonImage(0, nullptr, {});
    EXPECT_EQ(HeldBitmap(button), nullptr);
    EXPECT_FALSE(IsBitmap(earlier));
    // Overlays without a base are stored, and there is still no image.
    const OverlayRecord record = Overlay(m_green, OverlayTopLeft);
    wrapper.ComposeButtonImage(0, nullptr, {nullptr, &record});
    EXPECT_TRUE(StoredOverlay(button, 0));
    EXPECT_EQ(HeldBitmap(button), nullptr);
}

TEST_F(ControlImages, FitsAStaticsImageToItsClientAreaAndNeverAButtons)
{
    // Wine's WIC scaler takes the nearest pixel in every interpolation mode,
    // so the chosen mode (linear when enlarging, else high-quality cubic from
    // Windows 8.1 on and Fant before) cannot be told from the pixels here.
    ComPtr<IWICBitmap> base = SplitBitmap(256, 256, kRed, kBlue);
    const struct
    {
        const wchar_t* className;
        int width, height;
        int expectedWidth, expectedHeight;
    } cases[] = {
        {L"Static", 32, 32, 32, 32},     {L"Static", 300, 16, 300, 16}, {L"Static", 300, 300, 300, 300},
        {L"Static", 256, 256, 256, 256}, {L"Button", 32, 32, 256, 256},
    };
    for (const auto& c : cases)
    {
        const bool isStatic = wcscmp(c.className, L"Static") == 0;
        HWND control = Control(c.className, isStatic ? SS_BITMAP | SS_REALSIZECONTROL : BS_BITMAP, c.width,
                               c.height);
        CWnd wrapper(control);
        wrapper.ComposeButtonImage(0, base, {});
        const DibPixels pixels(HeldBitmap(control));
        EXPECT_EQ(pixels.Width(), c.expectedWidth) << c.width << " x " << c.height;
        EXPECT_EQ(pixels.Height(), c.expectedHeight) << c.width << " x " << c.height;
        EXPECT_EQ(pixels.At(0, 0), kRed) << c.width << " x " << c.height;
        EXPECT_EQ(pixels.At(c.expectedWidth - 1, c.expectedHeight - 1), kBlue) << c.width << " x " << c.height;
        DestroyWindow(control);
    }
}

TEST_F(ControlImages, LoadsTheBaseFromItsResourceIdAndReportsOneThatDoesNotLoad)
{
    HWND button = Control(L"Button", BS_BITMAP);
    CWnd wrapper(button);
    wrapper.LoadButtonImage(kButtonImageId, {});
    EXPECT_EQ(ResourceIdOf(button), kButtonImageId);
    HBITMAP loaded = HeldBitmap(button);
    ASSERT_TRUE(IsBitmap(loaded));
    ComPtr<IWICBitmapSource> resource;
    ASSERT_EQ(LoadWICBitmapFromTIF(&resource, kButtonImageId, 0, 0, GUID_WICPixelFormat32bppPBGRA), S_OK);
    UINT width = 0, height = 0;
    resource->GetSize(&width, &height);
    EXPECT_EQ(BitmapSize(loaded).cx, LONG(width));

    InstalledLogSink log;
    wrapper.LoadButtonImage(kMissingId, {});
    EXPECT_EQ(ResourceIdOf(button), kMissingId);
    EXPECT_EQ(HeldBitmap(button), nullptr);
    EXPECT_FALSE(IsBitmap(loaded));
    bool reported = false;
    for (const std::wstring& line : log->Lines())
        reported = reported ||
                   (line.find(L"VERIFY failed (Failed to load base bitmap for button): ui/") != std::wstring::npos &&
                    line.find(L" : LoadWICBitmapFromTIF(&bitmap, rscID, 0, 0, GUID_WICPixelFormat32bppPBGRA) => ") !=
                        std::wstring::npos);
    EXPECT_TRUE(reported);

    // Id 0 and no overlays take every image property and the image away.
    const OverlayRecord record = Overlay(m_green, OverlayTopLeft);
    wrapper.LoadButtonImage(kButtonImageId, {&record});
    wrapper.LoadButtonImage(0, {});
    EXPECT_EQ(GetPropW(button, kPropResourceID), nullptr);
    EXPECT_EQ(StoredOverlay(button, 0), nullptr);
    EXPECT_EQ(HeldBitmap(button), nullptr);
    EXPECT_EQ(RefCount(m_green), 2u);
}

namespace
{
int s_hookCalls = 0;
CWnd* s_hookWrapper = nullptr;
void CountingHook(CWnd* wnd)
{
    ++s_hookCalls;
    s_hookWrapper = wnd;
}
} // namespace

TEST_F(ControlImages, RebuildsForAnUpdateOfAnIdItUses)
{
    HWND button = Control(L"Button", BS_BITMAP);
    CWnd wrapper(button);
    const OverlayRecord first = Overlay(m_green, OverlayTopLeft, 21);
    const OverlayRecord second = Overlay(m_blue, OverlayBottomRight, 22);
    wrapper.LoadButtonImage(kButtonImageId, {&first, &second});
    const OverlayRecord* storedFirst = StoredOverlay(button, 0);
    HBITMAP before = HeldBitmap(button);
    EXPECT_EQ(RefCount(m_green), 3u);

    // An id that the control does not use changes nothing.
    EXPECT_EQ(SendMessageW(button, WM_UPDATEBUTTONIMAGE, 99, 0), 1);
    EXPECT_EQ(HeldBitmap(button), before);

    // The base's id, or an overlay's (in the high word's company): new copies, the old ones freed.
    for (WPARAM id : {WPARAM(kButtonImageId), MAKEWPARAM(22, 7)})
    {
        EXPECT_EQ(SendMessageW(button, WM_UPDATEBUTTONIMAGE, id, 0), 1);
        EXPECT_NE(StoredOverlay(button, 0), storedFirst) << id;
        storedFirst = StoredOverlay(button, 0);
        EXPECT_EQ(RefCount(m_green), 3u) << id;
        EXPECT_EQ(RefCount(m_blue), 3u) << id;
        EXPECT_FALSE(IsBitmap(before)) << id;
        before = HeldBitmap(button);
        const DibPixels pixels(before);
        EXPECT_EQ(pixels.Width(), 256) << id;
        EXPECT_EQ(pixels.At(10, 10), kGreen) << id;
        EXPECT_EQ(pixels.At(250, 250), kBlue) << id;
    }

    // The search for overlays stops at the first missing one.
    wrapper.RemoveProperty(kPropOverlay1);
    wrapper.SetProperty(kPropOverlay2, CopyOverlayRecord(second));
    SendMessageW(button, WM_UPDATEBUTTONIMAGE, 22, 0);
    EXPECT_EQ(HeldBitmap(button), before);

    // The control's own rebuild replaces the default one for every id.
    s_hookCalls = 0;
    wrapper.SetProperty(kPropUpdateButtonImage, reinterpret_cast<HANDLE>(&CountingHook));
    SendMessageW(button, WM_UPDATEBUTTONIMAGE, 5, 0);
    EXPECT_EQ(s_hookCalls, 1);
    EXPECT_EQ(s_hookWrapper, &wrapper);
    EXPECT_EQ(HeldBitmap(button), before);
}

TEST_F(ControlImages, TheUpdateHookTakesOverOnlyWhileTheImageIsRebuilt)
{
    HWND button = Control(L"Button", BS_BITMAP);
    CWnd wrapper(button);
    wrapper.SetProperty(kPropUpdateButtonImage, reinterpret_cast<HANDLE>(&CountingHook));
    s_hookCalls = 0;
    wrapper.ComposeButtonImage(0, m_red, {});
    EXPECT_EQ(s_hookCalls, 0);
    HBITMAP held = HeldBitmap(button);
    EXPECT_TRUE(IsBitmap(held));

    wrapper.m_rebuildingImage = true;
    const OverlayRecord record = Overlay(m_green, OverlayTopLeft);
    wrapper.ComposeButtonImage(kButtonImageId, m_blue, {&record});
    EXPECT_EQ(s_hookCalls, 1);
    EXPECT_TRUE(wrapper.m_rebuildingImage);
    EXPECT_EQ(HeldBitmap(button), held);
    EXPECT_EQ(StoredOverlay(button, 0), nullptr);
    EXPECT_EQ(GetPropW(button, kPropResourceID), nullptr);
    EXPECT_EQ(RefCount(m_blue), 1u);
    wrapper.m_rebuildingImage = false;
}

TEST_F(ControlImages, GivesTheWindowsText)
{
    HWND button = Control(L"Button", 0);
    CWnd wrapper(button);
    EXPECT_EQ(wrapper.GetWindowText(), L"");
    SetWindowTextW(button, L"Yes, remove it");
    EXPECT_EQ(wrapper.GetWindowText(), L"Yes, remove it");
}

namespace
{
// A spy on COM task memory that makes allocations of one size fail while armed.
class FailingAllocations : public IMallocSpy
{
public:
    explicit FailingAllocations(SIZE_T size) : m_size(size) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IMallocSpy))
        {
            *object = static_cast<IMallocSpy*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    SIZE_T STDMETHODCALLTYPE PreAlloc(SIZE_T request) override { return request == m_size ? 0 : request; }
    void* STDMETHODCALLTYPE PostAlloc(void* actual) override { return actual; }
    void* STDMETHODCALLTYPE PreFree(void* request, BOOL) override { return request; }
    void STDMETHODCALLTYPE PostFree(BOOL) override {}
    SIZE_T STDMETHODCALLTYPE PreRealloc(void* request, SIZE_T size, void** newRequest, BOOL) override
    {
        *newRequest = request;
        return size;
    }
    void* STDMETHODCALLTYPE PostRealloc(void* actual, BOOL) override { return actual; }
    void* STDMETHODCALLTYPE PreGetSize(void* request, BOOL) override { return request; }
    SIZE_T STDMETHODCALLTYPE PostGetSize(SIZE_T actual, BOOL) override { return actual; }
    void* STDMETHODCALLTYPE PreDidAlloc(void* request, BOOL) override { return request; }
    int STDMETHODCALLTYPE PostDidAlloc(void*, BOOL, int actual) override { return actual; }
    void STDMETHODCALLTYPE PreHeapMinimize() override {}
    void STDMETHODCALLTYPE PostHeapMinimize() override {}

private:
    SIZE_T m_size;
};
} // namespace

TEST_F(ControlImages, ARecordThatCannotBeCopiedIsComposedButNotStored)
{
    HWND button = Control(L"Button", BS_BITMAP);
    CWnd wrapper(button);
    const OverlayRecord first = Overlay(m_green, OverlayTopLeft, 31);
    const OverlayRecord second = Overlay(m_blue, OverlayBottomRight, 32);
    wrapper.ComposeButtonImage(0, m_red, {&first, &second});
    ASSERT_TRUE(StoredOverlay(button, 0));

    FailingAllocations spy(sizeof(OverlayRecord));
    ASSERT_EQ(CoRegisterMallocSpy(&spy), S_OK);
    wrapper.ComposeButtonImage(0, m_red, {&first, &second});
    CoRevokeMallocSpy();
    // The records of the earlier image are freed rather than kept as if they were this one's.
    EXPECT_EQ(StoredOverlay(button, 0), nullptr);
    EXPECT_EQ(StoredOverlay(button, 1), nullptr);
    EXPECT_EQ(RefCount(m_green), 2u);
    EXPECT_EQ(RefCount(m_blue), 2u);
    const DibPixels pixels(HeldBitmap(button));
    EXPECT_EQ(pixels.At(10, 10), kGreen);
    EXPECT_EQ(pixels.At(250, 250), kBlue);
}
