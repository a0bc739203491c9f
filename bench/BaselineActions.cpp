// The baseline of the actions benchmark: the three actions reduced to the
// system calls that GlintPaneCA.dll makes on the benchmark's path (no tray
// or applet window, no shell window), in plain C-style code.
#include <windows.h>
#include <msi.h>
#include <msiquery.h>

namespace
{
BOOL CALLBACK LookAtWindow(HWND window, LPARAM)
{
    GetPropW(window, L"GlintPaneCpl.cpl");
    return TRUE;
}
} // namespace

extern "C" UINT __stdcall GetAdminRights(MSIHANDLE install)
{
    HANDLE token = nullptr;
    TOKEN_ELEVATION elevation = {};
    TOKEN_ELEVATION_TYPE type = {};
    DWORD size = 0;
    OpenProcessToken(GetCurrentProcess(), TOKEN_READ, &token);
    GetTokenInformation(token, TokenElevation, &elevation, sizeof(elevation), &size);
    GetTokenInformation(token, TokenElevationType, &type, sizeof(type), &size);
    CloseHandle(token);
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    GetTokenInformation(token, TokenElevationType, &type, sizeof(type), &size);
    CloseHandle(token);
    MsiSetPropertyW(install, L"IsAdmin", L"1");
    MsiSetPropertyW(install, L"IsElevatable", L"1");
    return 0;
}

extern "C" UINT __stdcall CloseApps(MSIHANDLE)
{
    FindWindowW(L"GlintPane", nullptr);
    EnumWindows(LookAtWindow, 0);
    return 0;
}

extern "C" UINT __stdcall LaunchTrayApp(MSIHANDLE install)
{
    wchar_t path[MAX_PATH] = {};
    DWORD count = 1;
    MsiGetPropertyW(install, L"CustomActionData", path, &count);
    count = MAX_PATH;
    MsiGetPropertyW(install, L"CustomActionData", path, &count);
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, &token);
    TOKEN_PRIVILEGES privileges = {};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    LookupPrivilegeValueW(nullptr, L"SeIncreaseQuotaPrivilege", &privileges.Privileges[0].Luid);
    AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr);
    CloseHandle(token);
    GetShellWindow();
    return 0;
}
