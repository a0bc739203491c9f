// The walk over a task dialog's button windows, on window trees built to the
// two known shapes: Windows' common controls nest each button (dialog,
// DirectUIHWND, CtrlNotifySink, Button), Wine puts them under the dialog.
#include "ui/TaskDialog.h"

#include "core/Holders.h"

#include <gtest/gtest.h>

#include <string>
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
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                       nullptr);
    SetWindowPos(child, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return child;
}

UniqueHWnd MakeDialog()
{
    return UniqueHWnd(CreateWindowExW(0, RegisteredClass(L"GlintPaneTestDialog"), L"", WS_POPUP, 0, 0, 400, 200,
                                      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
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
    Child(host, sink);                                                     // a sink without a child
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
