// The window wrapper on real windows: subclassing and its end, properties
// and their change handlers, control kinds, control images and their
// ownership, the private messages and the click-sound request.
#include "ui/Controls.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <richedit.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "tests/core/TestLogSink.h"
#include "tests/resources/CompositionTestImages.h"
#include "tests/ui/WindowTestSupport.h"
#include "ui/OverlayRecordCopies.h"
#include "ui/ScreenDpi.h"

using namespace UiTest;

namespace
{
// A wrapper that records every message that reaches it.
class RecordingWrapper : public CWnd
{
public:
    using CWnd::CWnd;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        m_messages.push_back(message);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT> m_messages;
};

class WindowWrapper : public testing::Test
{
protected:
    void SetUp() override
    {
        m_top.Reset(CreateTestWindow());
        ASSERT_TRUE(m_top);
    }

    HWND Control(const wchar_t* className, DWORD style = 0, int id = 1001)
    {
        HWND control = CreateControl(className, style, m_top.Get(), id);
        EXPECT_TRUE(control) << className;
        return control;
    }

    UniqueHWnd m_top;
};

// What the window procedure and the property are right after WM_NCDESTROY
// was handled, seen by a hook that runs once the procedure has returned.
struct AfterNcDestroy
{
    HWND window = nullptr;
    LONG_PTR procedure = 0;
    HANDLE property = reinterpret_cast<HANDLE>(-1);
};
AfterNcDestroy s_afterNcDestroy;

LRESULT CALLBACK RecordAfterNcDestroy(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* call = reinterpret_cast<const CWPRETSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == WM_NCDESTROY && call->hwnd == s_afterNcDestroy.window)
    {
        s_afterNcDestroy.procedure = GetWindowLongPtrW(call->hwnd, GWLP_WNDPROC);
        s_afterNcDestroy.property = GetPropW(call->hwnd, kPropCWnd);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
} // namespace

TEST_F(WindowWrapper, SubclassesThroughItsPropertyAndGivesTheProcedureBackAtNcDestroy)
{
    HWND button = Control(L"Button");
    const LONG_PTR original = GetWindowLongPtrW(button, GWLP_WNDPROC);
    RecordingWrapper wrapper(button);
    EXPECT_EQ(wrapper.m_hWnd, button);
    EXPECT_EQ(GetPropW(button, kPropCWnd), static_cast<CWnd*>(&wrapper));
    EXPECT_EQ(CWnd::GetWrapper(button), &wrapper);
    EXPECT_NE(GetWindowLongPtrW(button, GWLP_WNDPROC), original);
    EXPECT_EQ(reinterpret_cast<LONG_PTR>(wrapper.m_prevWndProc), original);

    // Unhandled messages reach the button's own procedure.
    SendMessageW(button, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"wrapped"));
    EXPECT_EQ(wrapper.GetWindowText(), L"wrapped");

    s_afterNcDestroy = {button};
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROCRET, RecordAfterNcDestroy, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(hook);
    DestroyWindow(button);
    UnhookWindowsHookEx(hook);
    EXPECT_EQ(s_afterNcDestroy.procedure, original);
    EXPECT_EQ(s_afterNcDestroy.property, nullptr);
    ASSERT_FALSE(wrapper.m_messages.empty());
    EXPECT_EQ(wrapper.m_messages.back(), UINT(WM_NCDESTROY));
    EXPECT_EQ(wrapper.m_hWnd, nullptr);
    EXPECT_EQ(wrapper.m_prevWndProc, nullptr);
}

namespace
{
// A wrapper whose handling of one message throws.
class ThrowingWrapper : public CWnd
{
public:
    ThrowingWrapper(HWND window, UINT failing) : CWnd(window), m_failing(failing) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == m_failing)
            throw std::runtime_error("handler failed");
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    UINT m_failing;
};
} // namespace

TEST_F(WindowWrapper, AHandlersExceptionStopsAtTheWindowProcedureAndTheSubclassingStillEnds)
{
    for (const UINT failing : {UINT(WM_SETTEXT), UINT(WM_NCDESTROY)})
    {
        InstalledLogSink sink;
        HWND button = Control(L"Button");
        const LONG_PTR original = GetWindowLongPtrW(button, GWLP_WNDPROC);
        ThrowingWrapper wrapper(button, failing);
        EXPECT_EQ(SendMessageW(button, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"text")),
                  failing == WM_SETTEXT ? 0 : TRUE)
            << failing;

        s_afterNcDestroy = {button};
        HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROCRET, RecordAfterNcDestroy, nullptr, GetCurrentThreadId());
        ASSERT_TRUE(hook);
        DestroyWindow(button);
        UnhookWindowsHookEx(hook);
        EXPECT_EQ(s_afterNcDestroy.procedure, original) << failing;
        EXPECT_EQ(s_afterNcDestroy.property, nullptr) << failing;
        EXPECT_EQ(wrapper.m_hWnd, nullptr) << failing;
        const auto lines = sink->Lines();
        ASSERT_EQ(lines.size(), 1u) << failing;
        EXPECT_NE(lines[0].find(L"Exception in CWnd::SubclassWndProc: handler failed"), std::wstring::npos)
            << lines[0];
    }
}

TEST_F(WindowWrapper, OutlivesItsWindowAndThenDestroysNoOtherWindow)
{
    HWND first = Control(L"Button");
    auto wrapper = std::make_unique<RecordingWrapper>(first);
    DestroyWindow(first);
    const size_t seen = wrapper->m_messages.size();
    // A new window may get the old handle's value: deleting the wrapper leaves it alone.
    HWND second = Control(L"Button");
    wrapper.reset();
    EXPECT_TRUE(IsWindow(second));
    EXPECT_GT(seen, 0u);
}

TEST_F(WindowWrapper, DeletedWhileItsWindowLivesDestroysTheWindow)
{
    HWND button = Control(L"Button");
    auto wrapper = std::make_unique<CWnd>(button);
    wrapper.reset();
    EXPECT_FALSE(IsWindow(button));
}

TEST_F(WindowWrapper, ASecondWrapperLeavesAWrappedWindowToTheFirst)
{
    HWND button = Control(L"Button");
    RecordingWrapper first(button);
    {
        RecordingWrapper second(button);
        EXPECT_EQ(second.m_hWnd, nullptr);
        EXPECT_EQ(GetPropW(button, kPropCWnd), static_cast<CWnd*>(&first));
        SendMessageW(button, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"still served"));
        EXPECT_TRUE(second.m_messages.empty());
    }
    EXPECT_TRUE(IsWindow(button));
    EXPECT_EQ(first.GetWindowText(), L"still served");
    // Wrapping the window it already wraps changes nothing either.
    const WNDPROC saved = first.m_prevWndProc;
    first.SubclassWindow(button);
    EXPECT_EQ(first.m_prevWndProc, saved);
}

TEST_F(WindowWrapper, TakesNoTaskDialogObjectForAWrapper)
{
    // A task dialog keeps its own object in "CWnd" beside "GPdefWndProc".
    int taskDialogObject = 0;
    SetPropW(m_top.Get(), kPropGPdefWndProc, reinterpret_cast<HANDLE>(DefWindowProcW));
    SetPropW(m_top.Get(), kPropCWnd, &taskDialogObject);
    EXPECT_EQ(CWnd::GetWrapper(m_top.Get()), nullptr);
    RemovePropW(m_top.Get(), kPropGPdefWndProc);
    RemovePropW(m_top.Get(), kPropCWnd);
    EXPECT_EQ(CWnd::GetWrapper(nullptr), nullptr);
}

TEST_F(WindowWrapper, RunsPropertyHandlersOnlyWhenTheValueChanges)
{
    CWnd wrapper(Control(L"Button"));
    struct Call
    {
        HANDLE oldValue, newValue;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
    wrapper.m_propertyHandlers.emplace(kPropHelpID, [&](CWnd* wnd, const wchar_t* name, HANDLE o, HANDLE n) {
        EXPECT_EQ(wnd, &wrapper);
        EXPECT_EQ(name, kPropHelpID);
        calls.push_back({o, n});
    });
    const auto value = [](UINT_PTR v) { return reinterpret_cast<HANDLE>(v); };
    // The same text in another string is not the table's constant.
    const std::wstring sameText = kPropHelpID;

    const struct
    {
        const char* step;
        bool remove;
        const wchar_t* name;
        UINT_PTR setValue;
        std::vector<Call> expected; // the calls after the step
    } steps[] = {
        {"first value", false, kPropHelpID, 1, {{value(0), value(1)}}},
        {"same value again", false, kPropHelpID, 1, {{value(0), value(1)}}},
        {"replaced", false, kPropHelpID, 2, {{value(0), value(1)}, {value(1), value(2)}}},
        {"other string, same text", false, sameText.c_str(), 3, {{value(0), value(1)}, {value(1), value(2)}}},
        {"removed", true, kPropHelpID, 0, {{value(0), value(1)}, {value(1), value(2)}, {value(3), nullptr}}},
        {"removed when not set", true, kPropHelpID, 0, {{value(0), value(1)}, {value(1), value(2)}, {value(3), nullptr}}},
    };
    for (const auto& step : steps)
    {
        if (step.remove)
            wrapper.RemoveProperty(step.name);
        else
            EXPECT_TRUE(wrapper.SetProperty(step.name, value(step.setValue))) << step.step;
        EXPECT_EQ(calls, step.expected) << step.step;
    }
    // The other string still sets and removes the property itself.
    EXPECT_TRUE(wrapper.SetProperty(sameText.c_str(), value(7)));
    EXPECT_EQ(GetPropW(wrapper.m_hWnd, kPropHelpID), value(7));
    EXPECT_EQ(wrapper.RemoveProperty(sameText.c_str()), value(7));
    EXPECT_EQ(calls.size(), 3u);
}

namespace
{
// The GDI bitmap of an image list's images, which goes when the list is destroyed.
HBITMAP ImagesOf(HIMAGELIST list)
{
    IMAGEINFO info = {};
    EXPECT_TRUE(ImageList_GetImageInfo(list, 0, &info));
    return info.hbmImage;
}

HIMAGELIST NewImageList()
{
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32, 1, 1);
    HBITMAP image = NewBitmap(16, 16);
    EXPECT_EQ(ImageList_Add(list, image, nullptr), 0);
    DeleteObject(image);
    return list;
}
} // namespace

TEST_F(WindowWrapper, DestroysTheImageListThatItsPropertyNoLongerHolds)
{
    CWnd wrapper(Control(L"Button"));
    HIMAGELIST first = NewImageList(), second = NewImageList();
    HBITMAP firstImages = ImagesOf(first), secondImages = ImagesOf(second);
    wrapper.SetProperty(kPropImageList, first);
    wrapper.SetProperty(kPropImageList, first);
    EXPECT_TRUE(IsBitmap(firstImages)) << "the same list set again";
    wrapper.SetProperty(kPropImageList, second);
    EXPECT_FALSE(IsBitmap(firstImages)) << "the replaced list";
    EXPECT_TRUE(IsBitmap(secondImages)) << "the new list";
    wrapper.RemoveProperty(kPropImageList);
    EXPECT_FALSE(IsBitmap(secondImages)) << "the removed list";
    // A list in a property set under a copy of the name is not the wrapper's.
    HIMAGELIST third = NewImageList();
    const std::wstring sameText = kPropImageList;
    wrapper.SetProperty(sameText.c_str(), third);
    wrapper.RemoveProperty(sameText.c_str());
    EXPECT_TRUE(IsBitmap(ImagesOf(third)));
    ImageList_Destroy(third);
}

TEST_F(WindowWrapper, FreesTheOverlayRecordCopiesThatItsPropertiesNoLongerHold)
{
    CWnd wrapper(Control(L"Button"));
    ComPtr<IWICBitmap> image = SolidBitmap(4, 4, {0, 0, 255, 255});
    OverlayRecord record;
    record.overlayBitmap = ComPtr<IWICBitmapSource>(image.Get());
    EXPECT_EQ(RefCount(image), 2u);
    OverlayRecord* first = CopyOverlayRecord(record);
    OverlayRecord* second = CopyOverlayRecord(record);
    EXPECT_EQ(RefCount(image), 4u);
    wrapper.SetProperty(kPropOverlay2, first);
    wrapper.SetProperty(kPropOverlay2, second);
    EXPECT_EQ(RefCount(image), 3u) << "the replaced copy released its reference";
    wrapper.RemoveProperty(kPropOverlay2);
    EXPECT_EQ(RefCount(image), 2u);
}

TEST_F(WindowWrapper, TellsTheKindOfControlFromItsClassName)
{
    ASSERT_TRUE(LoadLibraryW(L"riched20.dll"));
    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_LINK_CLASS | ICC_USEREX_CLASSES | ICC_WIN95_CLASSES};
    ASSERT_TRUE(InitCommonControlsEx(&classes));
    const struct
    {
        const wchar_t* className;
        ControlType type;
    } cases[] = {
        {L"Button", ControlButton},      {L"BUTTON", ControlButton},         {L"Static", ControlStatic},
        {L"ComboBox", ControlComboBox},  {L"ComboBoxEx32", ControlComboBox}, {L"Edit", ControlEdit},
        {L"RichEdit20W", ControlEdit},   {L"SysLink", ControlLink},          {L"tooltips_class32", ControlToolTip},
        {L"ListBox", ControlOther},      {kTestWindowClass, ControlOther},
    };
    for (const auto& c : cases)
    {
        HWND control = Control(c.className, WS_BORDER);
        ASSERT_TRUE(control) << c.className;
        CWnd wrapper(control);
        ControlType type = static_cast<ControlType>(-1);
        EXPECT_EQ(wrapper.GetControlType(&type), GetWindowLongW(control, GWL_STYLE)) << c.className;
        EXPECT_EQ(type, c.type) << c.className;
        EXPECT_EQ(wrapper.GetControlType(nullptr), GetWindowLongW(control, GWL_STYLE));
    }
}

TEST_F(WindowWrapper, SetImageHandsTheBitmapToTheControlAndFreesTheOneItReplaces)
{
    for (const wchar_t* className : {L"Button", L"Static"})
    {
        HWND control = Control(className, wcscmp(className, L"Static") == 0 ? SS_BITMAP : BS_BITMAP);
        CWnd wrapper(control);
        HBITMAP first = NewBitmap(), second = NewBitmap();
        wrapper.SetImage(first);
        EXPECT_EQ(HeldBitmap(control), first) << className;
        wrapper.SetImage(second);
        EXPECT_EQ(HeldBitmap(control), second) << className;
        EXPECT_FALSE(IsBitmap(first)) << className;
        // No image, and no wrapped ancestor to give a default one.
        wrapper.SetImage(nullptr);
        EXPECT_EQ(HeldBitmap(control), nullptr) << className;
        EXPECT_FALSE(IsBitmap(second)) << className;
    }
    // Other kinds of control get nothing and lose nothing.
    CWnd edit(Control(L"Edit"));
    HBITMAP kept = NewBitmap();
    edit.SetImage(kept);
    EXPECT_TRUE(IsBitmap(kept));
    DeleteObject(kept);
}

namespace
{
// A static that keeps a copy of every bitmap it is given, as a static of the
// common controls does for a bitmap with alpha.
class CopyingStatic : public CWnd
{
public:
    using CWnd::CWnd;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == STM_SETIMAGE)
        {
            HANDLE copy = lParam ? CopyImage(reinterpret_cast<HANDLE>(lParam), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)
                                 : nullptr;
            m_copies.push_back(copy);
            lParam = reinterpret_cast<LPARAM>(copy);
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<HANDLE> m_copies;
};
} // namespace

TEST_F(WindowWrapper, SetImageDeletesTheBitmapOfAStaticThatKeptItsOwnCopy)
{
    HWND control = Control(L"Static", SS_BITMAP);
    CopyingStatic wrapper(control);
    HBITMAP given = NewBitmap();
    wrapper.SetImage(given);
    ASSERT_EQ(wrapper.m_copies.size(), 1u);
    EXPECT_FALSE(IsBitmap(given)) << "deleted at once";
    EXPECT_EQ(HeldBitmap(control), wrapper.m_copies[0]);
    EXPECT_TRUE(IsBitmap(wrapper.m_copies[0]));
    wrapper.SetImage(NewBitmap());
    EXPECT_FALSE(IsBitmap(wrapper.m_copies[0])) << "the copy goes with the next image";
    DestroyWindow(control);
    ASSERT_EQ(wrapper.m_copies.size(), 3u) << "the last copy is taken off at WM_DESTROY";
    EXPECT_FALSE(IsBitmap(wrapper.m_copies[1]));
}

TEST_F(WindowWrapper, AWrappedControlFreesItsBitmapWhenItIsDestroyed)
{
    HWND button = Control(L"Button", BS_BITMAP);
    CWnd wrapper(button);
    HBITMAP image = NewBitmap();
    wrapper.SetImage(image);
    DestroyWindow(button);
    EXPECT_FALSE(IsBitmap(image));
}

TEST_F(WindowWrapper, PassesImageAndFactoryRequestsToTheNearestWrappedAncestor)
{
    // The test window is wrapped; the window between it and the control is not.
    ParentWrapper grandparent(m_top.Get());
    HWND parent = CreateTestWindow(m_top.Get(), 0, 0, 200, 200);
    HWND control = CreateControl(L"Button", BS_BITMAP, parent, 1);
    CWnd wrapper(control);
    HBITMAP defaultImage = NewBitmap();
    grandparent.m_defaultImage = defaultImage;
    EXPECT_EQ(SendMessageW(control, WM_GETDEFAULTIMAGE, 0, 0), reinterpret_cast<LRESULT>(defaultImage));
    Direct2DCanvas direct2D(1, 1);
    grandparent.m_factory = direct2D.Factory();
    ID2D1Factory* factory = nullptr;
    EXPECT_EQ(SendMessageW(control, WM_GETD2DFACTORY, 0, reinterpret_cast<LPARAM>(&factory)), 1);
    EXPECT_EQ(factory, direct2D.Factory());
    // SetImage with no image shows the default one.
    wrapper.SetImage(nullptr);
    EXPECT_EQ(HeldBitmap(control), defaultImage);
    // Taken off again before the control goes, so the default image stays the ancestor's.
    grandparent.m_defaultImage = nullptr;
    SendMessageW(control, BM_SETIMAGE, IMAGE_BITMAP, 0);
    DeleteObject(defaultImage);

    // Without a wrapped ancestor both answers are 0.
    UniqueHWnd lone(CreateTestWindow());
    CWnd loneWrapper(CreateControl(L"Button", 0, lone.Get(), 1));
    EXPECT_EQ(SendMessageW(loneWrapper.m_hWnd, WM_GETDEFAULTIMAGE, 0, 0), 0);
    factory = nullptr;
    EXPECT_EQ(SendMessageW(loneWrapper.m_hWnd, WM_GETD2DFACTORY, 0, reinterpret_cast<LPARAM>(&factory)), 0);
    EXPECT_EQ(factory, nullptr);
}

TEST_F(WindowWrapper, AsksTheRootOwnerForTheClickSoundOfAReleaseInsideTheControl)
{
    ParentWrapper root(m_top.Get());
    HWND button = Control(L"Button");
    CWnd wrapper(button);
    const auto sound = reinterpret_cast<HANDLE>(0x5A);
    const auto release = [&](int x, int y) {
        SendMessageW(button, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    };
    // Outside the client area (100 x 40), or without "Sound": nothing.
    wrapper.SetProperty(kPropSound, sound);
    release(150, 10);
    release(-1, 10);
    wrapper.RemoveProperty(kPropSound);
    release(10, 10);
    PumpMessages(50);
    EXPECT_TRUE(root.m_clickSounds.empty());

    // With "ModifiedDefault" the request is sent: it has arrived when the release returns.
    wrapper.SetProperty(kPropSound, sound);
    wrapper.SetProperty(kPropModifiedDefault, reinterpret_cast<HANDLE>(1));
    release(10, 10);
    ASSERT_EQ(root.m_clickSounds.size(), 1u);
    EXPECT_EQ(root.m_clickSounds[0].from, button);
    EXPECT_EQ(root.m_clickSounds[0].wParam, reinterpret_cast<WPARAM>(sound));

    // Without it, posted: it arrives with the next messages.
    wrapper.RemoveProperty(kPropModifiedDefault);
    release(10, 10);
    EXPECT_EQ(root.m_clickSounds.size(), 1u);
    PumpMessages(50);
    EXPECT_EQ(root.m_clickSounds.size(), 2u);
}

TEST_F(WindowWrapper, SetsTheIdleOpacityWithoutAnythingElse)
{
    CWnd wrapper(Control(L"Button"));
    EXPECT_EQ(wrapper.m_idleOpacity, 100u);
    EXPECT_EQ(SendMessageW(wrapper.m_hWnd, WM_SETIMAGEOPACITY, 40, 0), 1);
    EXPECT_EQ(wrapper.m_idleOpacity, 40u);
}

TEST_F(WindowWrapper, FreesWhatItsControlHeldAtDestroy)
{
    HWND button = Control(L"Button");
    CWnd wrapper(button);
    // A font put back and the one set on the control, which is deleted.
    HFONT restore = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    HFONT font = CreateFontW(20, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, L"Tahoma");
    SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    wrapper.SetProperty(kPropFont, font);
    wrapper.SetProperty(kPropFontRestore, restore);
    // An owned tooltip window, an image list and an overlay record.
    HWND toolTip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, WS_POPUP, 0, 0, 0, 0, m_top.Get(), nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
    wrapper.SetProperty(kPropToolTip, toolTip);
    HIMAGELIST list = NewImageList();
    HBITMAP listImages = ImagesOf(list);
    wrapper.SetProperty(kPropImageList, list);
    ComPtr<IWICBitmap> image = SolidBitmap(4, 4, {0, 0, 255, 255});
    OverlayRecord record;
    record.overlayBitmap = ComPtr<IWICBitmapSource>(image.Get());
    wrapper.SetProperty(kPropOverlay0, CopyOverlayRecord(record));
    EXPECT_EQ(RefCount(image), 3u);

    DestroyWindow(button);
    EXPECT_EQ(GetObjectType(font), 0u);
    EXPECT_EQ(GetObjectType(restore), DWORD(OBJ_FONT));
    EXPECT_FALSE(IsWindow(toolTip));
    EXPECT_FALSE(IsBitmap(listImages));
    EXPECT_EQ(RefCount(image), 2u);
}

TEST_F(WindowWrapper, DestroysTheIconsOfAWindowWithoutControlId)
{
    HWND window = CreateTestWindow();
    CWnd wrapper(window);
    HICON big = CreateIcon(nullptr, 32, 32, 1, 1, std::vector<BYTE>(128, 0xFF).data(),
                           std::vector<BYTE>(128, 0).data());
    HICON small = CopyIcon(big);
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    DestroyWindow(window);
    ICONINFO info = {};
    EXPECT_FALSE(GetIconInfo(big, &info));
    EXPECT_FALSE(GetIconInfo(small, &info));
}

TEST(ScreenDpi, IsTheScreenDevicesPixelsPerInch)
{
    const WindowDC screen(nullptr);
    ASSERT_TRUE(screen.Get());
    EXPECT_EQ(g_screenDpiX, GetDeviceCaps(screen.Get(), LOGPIXELSX));
    EXPECT_EQ(g_screenDpiY, GetDeviceCaps(screen.Get(), LOGPIXELSY));
    EXPECT_EQ(g_screenDpiX, 96); // the test run's Xvfb display
}
