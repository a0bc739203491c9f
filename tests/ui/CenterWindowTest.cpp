// CenterWindow on real top-level windows: an owned pop-up is centred over
// its owner, halves truncated toward zero, and over the desktop without an
// owner or when the owner's rectangle is empty.
#include "ui/CenterWindow.h"

#include "core/Holders.h"

#include <gtest/gtest.h>

namespace
{
UniqueHWnd MakePopup(HWND owner, int x, int y, int width, int height)
{
    return UniqueHWnd(CreateWindowExW(0, L"Static", L"", WS_POPUP, x, y, width, height, owner, nullptr,
                                      GetModuleHandleW(nullptr), nullptr));
}

RECT WindowRect(HWND window)
{
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect;
}
} // namespace

TEST(CenterWindow, CentresOverTheOwnerWithoutResizing)
{
    struct Case
    {
        RECT owner; // left, top, right, bottom
        SIZE window;
        POINT expected;
    };
    const Case cases[] = {
        {{0, 0, 301, 200}, {300, 100}, {0, 50}},      // 0.5 truncated
        {{10, 20, 410, 320}, {100, 50}, {160, 145}},  // whole halves
        {{0, 0, 100, 100}, {301, 101}, {-100, 0}},    // larger than the owner: -100.5 and -0.5 toward zero
        {{500, 400, 700, 500}, {1200, 40}, {0, 430}}, // off the screen's left edge: not clamped
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "owner left " << c.owner.left << ", window " << c.window.cx);
        const UniqueHWnd owner = MakePopup(nullptr, c.owner.left, c.owner.top, c.owner.right - c.owner.left,
                                           c.owner.bottom - c.owner.top);
        const UniqueHWnd window = MakePopup(owner.Get(), 900, 900, c.window.cx, c.window.cy);
        ASSERT_TRUE(owner && window);
        CenterWindow(window.Get());
        const RECT placed = WindowRect(window.Get());
        EXPECT_EQ(placed.left, c.expected.x);
        EXPECT_EQ(placed.top, c.expected.y);
        EXPECT_EQ(placed.right - placed.left, c.window.cx);
        EXPECT_EQ(placed.bottom - placed.top, c.window.cy);
    }
}

TEST(CenterWindow, UsesTheDesktopWithoutAnOwnerOrForAnEmptyOne)
{
    const RECT desktop = WindowRect(GetDesktopWindow());
    const UniqueHWnd emptyOwner = MakePopup(nullptr, 40, 40, 0, 0);
    for (const HWND owner : {static_cast<HWND>(nullptr), emptyOwner.Get()})
    {
        const UniqueHWnd window = MakePopup(owner, 5, 5, 201, 99);
        CenterWindow(window.Get());
        const RECT placed = WindowRect(window.Get());
        EXPECT_EQ(placed.left, desktop.left + ((desktop.right - desktop.left) - 201) / 2);
        EXPECT_EQ(placed.top, desktop.top + ((desktop.bottom - desktop.top) - 99) / 2);
    }
}
