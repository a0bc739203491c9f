#include "custom_actions/CloseApps.h"

#include "core/WindowsBoundary.h"
#include "custom_actions/Actions.h"

namespace
{
// Both loops give a window 200 rounds of 10 ms.
constexpr DWORD kRoundMilliseconds = 10;
constexpr DWORD kGiveUpMilliseconds = 2000;

constexpr wchar_t kTrayWindowClass[] = L"GlintPane";
constexpr wchar_t kAppletProperty[] = L"GlintPaneCpl.cpl";
} // namespace

BOOL CALLBACK CloseAppletWindow(HWND window, LPARAM)
{
    return CatchAtBoundary(L"CloseAppletWindow", TRUE, [&]
    {
        if (!GetPropW(window, kAppletProperty))
            return TRUE;
        const DWORD appletThread = GetWindowThreadProcessId(window, nullptr);
        for (DWORD elapsed = 0; elapsed < kGiveUpMilliseconds; elapsed += kRoundMilliseconds)
        {
            if (!IsWindow(window))
                break;
            PostThreadMessageW(appletThread, WM_QUIT, 0, 0);
            Sleep(kRoundMilliseconds);
        }
        return TRUE;
    });
}

extern "C" UINT __stdcall CloseApps(MSIHANDLE)
{
    return CatchAtBoundary(L"CloseApps", 0u, [&]
    {
        // Each round takes the window found now and asks for its own thread: when
        // one tray window has gone, another of the class may still be there, and
        // the thread id of the one that went may already belong to another thread.
        HWND tray = FindWindowW(kTrayWindowClass, nullptr);
        for (DWORD elapsed = 0; tray && elapsed < kGiveUpMilliseconds; elapsed += kRoundMilliseconds)
        {
            PostMessageW(tray, WM_DESTROY, 0, 0);
            // A successful post need not clear the last error, so the test below
            // reads this post's own result.
            SetLastError(ERROR_SUCCESS);
            PostThreadMessageW(GetWindowThreadProcessId(tray, nullptr), WM_QUIT, 0, 0);
            // A tray application at a higher integrity level refuses our messages.
            if (GetLastError() == ERROR_ACCESS_DENIED)
                break;
            tray = FindWindowW(kTrayWindowClass, nullptr);
            if (tray)
                Sleep(kRoundMilliseconds);
        }
        EnumWindows(CloseAppletWindow, 0);
        return 0;
    });
}
