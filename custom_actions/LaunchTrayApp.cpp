#include "custom_actions/Actions.h"

#include "core/Holders.h"
#include "core/WindowsBoundary.h"
#include "custom_actions/CustomActionData.h"

#include <shlwapi.h>

#include <string>

namespace
{
// CreateProcessWithTokenW needs SeIncreaseQuotaPrivilege enabled in the caller's
// token. Returns false when it is not held.
bool EnableIncreaseQuotaPrivilege()
{
    UniqueHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, token.Put()))
        return false;
    TOKEN_PRIVILEGES privileges = {};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    LookupPrivilegeValueW(nullptr, L"SeIncreaseQuotaPrivilege", &privileges.Privileges[0].Luid);
    AdjustTokenPrivileges(token.Get(), FALSE, &privileges, 0, nullptr, nullptr);
    // Success with ERROR_NOT_ALL_ASSIGNED means the privilege is not held.
    return GetLastError() == ERROR_SUCCESS;
}

// A primary token of the desktop shell's process, so that the started
// program runs as the desktop user and not with the installer's rights.
UniqueHandle DuplicateShellToken()
{
    const HWND shell = GetShellWindow();
    if (!shell)
        return {};
    DWORD processId = 0;
    GetWindowThreadProcessId(shell, &processId);
    if (processId == 0)
        return {};
    UniqueHandle process(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, processId));
    if (!process)
        return {};
    UniqueHandle shellToken;
    if (!OpenProcessToken(process.Get(), TOKEN_DUPLICATE, shellToken.Put()))
        return {};
    UniqueHandle primaryToken;
    constexpr DWORD access =
        TOKEN_ASSIGN_PRIMARY | TOKEN_DUPLICATE | TOKEN_QUERY | TOKEN_ADJUST_DEFAULT | TOKEN_ADJUST_SESSIONID;
    if (!DuplicateTokenEx(shellToken.Get(), access, nullptr, SecurityImpersonation, TokenPrimary,
                          primaryToken.Put()))
        return {};
    return primaryToken;
}
} // namespace

extern "C" UINT __stdcall LaunchTrayApp(MSIHANDLE install)
{
    return CatchAtBoundary(L"LaunchTrayApp", 0u, [&]
    {
        const std::wstring path = GetCustomActionData(install);
        if (path.empty())
            return 0;
        // The folder keeps its trailing backslash; a bare file name has none.
        const std::wstring folder = path.substr(0, PathFindFileNameW(path.c_str()) - path.c_str());

        if (!EnableIncreaseQuotaPrivilege())
            return 0;
        const UniqueHandle token = DuplicateShellToken();
        if (!token)
            return 0;

        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION started = {};
        if (!CreateProcessWithTokenW(token.Get(), 0, path.c_str(), nullptr, 0, nullptr, folder.c_str(), &startup,
                                     &started))
            return 0;
        // Nothing waits for the program: its handles go at once.
        const UniqueHandle thread(started.hThread);
        const UniqueHandle process(started.hProcess);
        return 0;
    });
}
