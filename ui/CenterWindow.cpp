/*
 * ParentOrOwner picks the reference rectangle that CenterWindow halves against.
 */
#include "ui/CenterWindow.h"

HWND ParentOrOwner(HWND window)
{
    return (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : GetWindow(window, GW_OWNER);
}

void CenterWindow(HWND window)
{
    HWND reference = ParentOrOwner(window);
    if (!reference)
        reference = GetDesktopWindow();
    RECT area = {};
    GetWindowRect(reference, &area);
    // A failed GetWindowRect leaves area zeroed, which also counts as empty.
    if (IsRectEmpty(&area))
        GetWindowRect(GetDesktopWindow(), &area);
    RECT placed = {};
    GetWindowRect(window, &placed);
    // Integer halving truncates toward zero, also for a window larger than the reference.
    const int x = area.left + ((area.right - area.left) - (placed.right - placed.left)) / 2;
    // A window 300 high over an area from 100 to 700 gets y = 100 + (600 - 300) / 2 = 250.
    const int y = area.top + ((area.bottom - area.top) - (placed.bottom - placed.top)) / 2;
    SetWindowPos(window, HWND_TOP, x, y, 0, 0, SWP_NOSIZE);
}
