// The walk over a task dialog's button windows and the binding of the found
// buttons, on window trees built to the two known shapes: Windows' common
// controls nest each button (dialog, DirectUIHWND, CtrlNotifySink, Button),
// Wine puts them under the dialog (where the walk finds none).
#include "ui/TaskDialog.h"

#include "core/GlintException.h"
#include "core/Holders.h"
#include "core/LibraryActivation.h"
#include "resources/ImagingFactory.h"
#include "resources/TifImages.h"
#include "tests/resources/ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <imm.h>
#include <objbase.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
// A window class of the given name whose windows do nothing.
const wchar_t* RegisteredClass(const wchar_t* name)
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = name;
    RegisterClassW(&windowClass);
    return name;
}

HWND Child(HWND parent, const wchar_t* className, int id = 0, const wchar_t* text = L"")
{
    // Each new child goes to the bottom of its siblings' z-order, so the
    // order of creation is the order of the walk.
    const HWND child = CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE, 0, 0, 80, 24, parent,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                       GetModuleHandleW(nullptr), nullptr);
    SetWindowPos(child, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return child;
}

UniqueHWnd MakeDialog()
{
    return UniqueHWnd(CreateWindowExW(0, RegisteredClass(L"GlintPaneTestDialog"), L"", WS_POPUP, 0, 0, 400,
                                      200, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
}
} // namespace

TEST(FindTaskDialogButtons, FollowsWindowsNestingInZOrder)
{
    const UniqueHWnd dialog = MakeDialog();
    const HWND host = Child(dialog.Get(), RegisteredClass(L"DirectUIHWND"));
    const wchar_t* sink = RegisteredClass(L"CtrlNotifySink");
    std::vector<HWND> expected;
    expected.push_back(Child(Child(host, sink), L"Button", 100, L"Yes"));
    Child(Child(host, sink), L"Static", 0, L"not a button");
    expected.push_back(Child(Child(host, sink), L"BUTTON", 101, L"No")); // the class name's case is ignored
    Child(host, sink);                                                   // a sink without a child
    expected.push_back(Child(Child(host, sink), L"Button", 0, L"verification"));

    EXPECT_EQ(FindTaskDialogButtons(dialog.Get()), expected);
}

TEST(FindTaskDialogButtons, FindsNoneUnderWinesFlatLayout)
{
    const UniqueHWnd dialog = MakeDialog();
    Child(dialog.Get(), L"Static", 0, L"instruction");
    Child(dialog.Get(), L"Button", 100, L"Yes");
    Child(dialog.Get(), L"Button", 101, L"No");
    EXPECT_TRUE(FindTaskDialogButtons(dialog.Get()).empty());
    const UniqueHWnd empty = MakeDialog();
    EXPECT_TRUE(FindTaskDialogButtons(empty.Get()).empty());
}

namespace
{
// A dialog of Windows' nesting whose sinks hold common-controls 6 buttons
// (made under the library's activation context, so they keep their images).
struct NestedDialog
{
    UniqueHWnd dialog = MakeDialog();
    std::vector<HWND> buttons;

    explicit NestedDialog(const std::vector<std::wstring>& captions)
    {
        const LibraryActivation activation;
        const HWND host = Child(dialog.Get(), RegisteredClass(L"DirectUIHWND"));
        for (size_t i = 0; i < captions.size(); ++i)
            buttons.push_back(Child(Child(host, RegisteredClass(L"CtrlNotifySink")), L"Button",
                                    100 + static_cast<int>(i), captions[i].c_str()));
    }
};

HRESULT Notify(CTaskDialog& dialog, HWND window, UINT notification)
{
    return CTaskDialog::TaskDialogCallback(window, notification, 0, 0, reinterpret_cast<LONG_PTR>(&dialog));
}

UINT WidthOf(IWICBitmapSource* image)
{
    UINT width = 0, height = 0;
    if (image)
        image->GetSize(&width, &height);
    return width;
}

HANDLE ImageOf(HWND button)
{
    return reinterpret_cast<HANDLE>(SendMessageW(button, BM_GETIMAGE, IMAGE_BITMAP, 0));
}
} // namespace

TEST(BindCustomButton, WithoutAnImagingFactoryEachBindingCatchesItsExceptionAndTheConstructionGoesOn)
{
    // No factory yet, and no decoded image to take from the cache: each
    // button's image asks for the factory, whose creation fails with
    // CO_E_NOTINITIALIZED on a thread without a COM apartment. The thread
    // turns its input method off: Wine's would give it an apartment when the
    // dialog is activated (by its centring), before the buttons are bound.
    {
        const std::lock_guard guard(WICD2D::g_toolsLock);
        WICD2D::s_wicImagingFactory.Reset();
        g_tifCache.clear();
    }
    const size_t mark = LogMark();
    std::thread(
        [&]
        {
            ASSERT_TRUE(ImmDisableIME(GetCurrentThreadId()));
            NestedDialog tree({L"Yes", L"No"});
            CTaskDialog dialog;
            dialog.AddButton(IDYES, 130);
            dialog.AddButton(IDNO, 140);
            const TASKDIALOG_BUTTON buttons[] = {{100, L"Yes"}, {101, L"No"}};
            dialog.m_config.pButtons = buttons;
            dialog.m_config.cButtons = 2;
            EXPECT_EQ(Notify(dialog, tree.dialog.Get(), TDN_DIALOG_CONSTRUCTED), S_OK);
            EXPECT_EQ(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK)
                << "the thread had an apartment";
            CoUninitialize();
            // Both buttons were wrapped, and neither got an image.
            EXPECT_EQ(dialog.m_imageButtons.size(), 2u);
            for (size_t i = 0; i < 2; ++i)
            {
                EXPECT_FALSE(dialog.m_buttons[i].image);
                EXPECT_EQ(ImageOf(tree.buttons[i]), nullptr);
            }
            // The steps after the binding ran.
            EXPECT_TRUE(GetWindowLongW(tree.dialog.Get(), GWL_EXSTYLE) & WS_EX_TOPMOST);
            EXPECT_EQ(Notify(dialog, tree.dialog.Get(), TDN_DESTROYED), S_OK);
            EXPECT_TRUE(dialog.m_imageButtons.empty());
        })
        .join();
    const std::vector<std::wstring> lines = LogLinesSince(mark);
    EXPECT_EQ(CountLinesContaining(
                  lines, L"Exception in CTaskDialog::BindCustomButton: Could not create a WIC factory"),
              2u);
    EXPECT_EQ(CountLinesContaining(lines, L"Exception in CTaskDialog::TaskDialogCallback"), 0u);
}

namespace
{
class ThrowingTaskDialog : public CTaskDialog
{
public:
    HRESULT OnAfterNotify(HWND, UINT notification, WPARAM, LPARAM, LONG_PTR) override
    {
        if (notification == TDN_DIALOG_CONSTRUCTED)
            throw GlintException("thrown by the test");
        return S_OK;
    }
};
} // namespace

TEST(TaskDialogCallback, AnExceptionStaysInsideTheCallback)
{
    NestedDialog tree({L"OK"});
    ThrowingTaskDialog dialog;
    const size_t mark = LogMark();
    EXPECT_EQ(Notify(dialog, tree.dialog.Get(), TDN_DIALOG_CONSTRUCTED), S_OK);
    EXPECT_EQ(CountLinesContaining(LogLinesSince(mark),
                                   L"Exception in CTaskDialog::TaskDialogCallback: thrown by the test"),
              1u);
    EXPECT_EQ(Notify(dialog, tree.dialog.Get(), TDN_DESTROYED), S_OK);
    EXPECT_EQ(GetPropW(tree.dialog.Get(), L"GPdefWndProc"), nullptr);
}

TEST(BindCustomButton, GivesTheFoundButtonsTheirImagesAndTakesThemBackAtTheEnd)
{
    struct Case
    {
        const char* name;
        DWORD flags;
        UINT oneLineSide; // the image side of a caption without a note line
        UINT twoLineSide; // of "Run Disk Cleanup<br>..." (string 10507)
        LONG imageStyle;  // BS_ICON and BS_BITMAP after binding
    };
    const int icon = GetSystemMetrics(SM_CXICON);
    const int smallIcon = GetSystemMetrics(SM_CXSMICON);
    const Case cases[] = {
        {"command links", TDF_USE_COMMAND_LINKS_NO_ICON, static_cast<UINT>(2 * icon / 3),
         static_cast<UINT>(icon), 0},
        {"push buttons", 0, static_cast<UINT>(smallIcon), static_cast<UINT>(smallIcon), BS_BITMAP},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Three entries, two button windows: the third entry stays unbound.
        NestedDialog tree({L"Yes", L"Run Disk Cleanup"});
        const auto originalProc = GetWindowLongPtrW(tree.buttons[0], GWLP_WNDPROC);
        CTaskDialog dialog;
        dialog.m_config.dwFlags = c.flags;
        dialog.AddButton(IDYES, 130);
        dialog.AddButton(10507, 135);
        dialog.AddButton(IDNO, 140);
        const TASKDIALOG_BUTTON buttons[] = {{100, L"Yes"}, {101, L"Run Disk Cleanup"}, {102, L"No"}};
        dialog.m_config.pButtons = buttons;
        dialog.m_config.cButtons = 3;

        ASSERT_EQ(Notify(dialog, tree.dialog.Get(), TDN_DIALOG_CONSTRUCTED), S_OK);
        ASSERT_EQ(dialog.m_imageButtons.size(), 2u);
        EXPECT_EQ(WidthOf(dialog.m_buttons[0].image), c.oneLineSide);
        EXPECT_EQ(WidthOf(dialog.m_buttons[1].image), c.twoLineSide);
        EXPECT_FALSE(dialog.m_buttons[2].image) << "bound past the windows found";
        for (const HWND button : tree.buttons)
        {
            EXPECT_NE(ImageOf(button), nullptr);
            EXPECT_NE(GetPropW(button, L"CWnd"), nullptr);
            EXPECT_EQ(GetWindowLongW(button, GWL_STYLE) & (BS_ICON | BS_BITMAP), c.imageStyle);
        }
        EXPECT_EQ(GetPropW(tree.dialog.Get(), L"CWnd"), &dialog);

        ASSERT_EQ(Notify(dialog, tree.dialog.Get(), TDN_DESTROYED), S_OK);
        EXPECT_TRUE(dialog.m_imageButtons.empty());
        for (const HWND button : tree.buttons)
        {
            EXPECT_TRUE(IsWindow(button)) << "unbinding destroyed the dialog's button";
            EXPECT_EQ(ImageOf(button), nullptr);
            EXPECT_EQ(GetPropW(button, L"CWnd"), nullptr);
        }
        EXPECT_EQ(GetWindowLongPtrW(tree.buttons[0], GWLP_WNDPROC), originalProc);
        EXPECT_EQ(GetPropW(tree.dialog.Get(), L"CWnd"), nullptr);
        EXPECT_EQ(GetPropW(tree.dialog.Get(), L"GPdefWndProc"), nullptr);
    }
}
