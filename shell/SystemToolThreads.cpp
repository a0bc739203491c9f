#include "core/Holders.h"
#include "core/MessageLoopWait.h"
#include "core/WindowsBoundary.h"
#include "core/Wow64.h"
#include "shell/ShellCacheReset.h"

#include <shellapi.h>

#include <string>

namespace
{
constexpr wchar_t kNativeSystemFolder[] = L"%windir%\\Sysnative\\";

// The program to start for a system tool. On 64-bit Windows this 32-bit
// process would find the bare name in its redirected system folder, which
// lacks tools that exist only as 64-bit programs, and a 32-bit Disk Cleanup
// would read the 32-bit registry view, without the 64-bit cleanup handlers'
// stored profile: the native program is started through Sysnative where it
// is there. Elsewhere, and where Sysnative has no such tool, the bare name.
std::wstring ToolFile(const wchar_t* name)
{
    if (!IsWow64())
        return name;
    wchar_t native[MAX_PATH];
    const DWORD length =
        ExpandEnvironmentStringsW((std::wstring(kNativeSystemFolder) + name).c_str(), native, MAX_PATH);
    if (length == 0 || length > MAX_PATH)
        return name;
    const DWORD attributes = GetFileAttributesW(native);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return name;
    return native;
}

// Starts the tool, waits for it while pumping this thread's messages, and
// refreshes the shell view once it has ended.
DWORD RunTool(const wchar_t* file, const wchar_t* parameters, ULONG mask)
{
    SHELLEXECUTEINFOW execute = {};
    execute.cbSize = sizeof(execute);
    execute.fMask = mask;
    execute.lpVerb = L"open";
    const std::wstring program = ToolFile(file);
    execute.lpFile = program.c_str();
    execute.lpParameters = parameters;
    execute.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&execute))
        return 0;
    // A start that gives no process handle ends the wait at once.
    const UniqueHandle process(execute.hProcess);
    WaitWithMessageLoop(process.Get());
    RefreshShellView();
    return 0;
}
} // namespace

DWORD WINAPI DiskCleanupThread(void*)
{
    return CatchAtBoundary(L"DiskCleanupThread", DWORD{0}, [] {
        // Without SEE_MASK_FLAG_NO_UI: a missing Disk Cleanup is told to the
        // user in a box, on this thread, which nothing waits for.
        return RunTool(L"cleanmgr.exe", L"/sagerun:1337", SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_UNICODE);
    });
}

DWORD WINAPI IconCacheRefreshThread(void*)
{
    return CatchAtBoundary(L"IconCacheRefreshThread", DWORD{0}, [] {
        return RunTool(L"ie4uinit.exe", L"-show",
                       SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI | SEE_MASK_UNICODE);
    });
}
