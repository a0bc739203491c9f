#include "shell/ShellCacheReset.h"

#include <shlobj.h>

namespace
{
constexpr wchar_t kShellViewClass[] = L"SHELLDLL_DefView";
// Repeat count 1 and scan code 0x3F; the key-up also has the previous-state
// and transition bits.
constexpr LPARAM kF5Down = 0x003F0001;
constexpr LPARAM kF5Up = static_cast<LPARAM>(0xC03F0001);

// The first view below one of the windows from `first` on in z-order.
HWND FindInSiblings(HWND first)
{
    for (HWND window = first; window; window = GetWindow(window, GW_HWNDNEXT))
    {
        if (HWND view = FindShellDefView(window))
            return view;
    }
    return nullptr;
}
} // namespace

HWND FindShellDefView(HWND window)
{
    if (HWND view = FindWindowExW(window, nullptr, kShellViewClass, nullptr))
        return view;
    return FindInSiblings(GetTopWindow(window));
}

void RefreshShellView()
{
    SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
    const HWND desktop = GetDesktopWindow();
    HWND view = FindWindowExW(desktop, nullptr, kShellViewClass, nullptr);
    if (!view)
        view = FindInSiblings(GetTopWindow(desktop));
    if (!view)
        return;
    PostMessageW(view, WM_KEYDOWN, VK_F5, kF5Down);
    PostMessageW(view, WM_KEYUP, VK_F5, kF5Up);
}
