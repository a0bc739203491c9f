#include "core/Holders.h"
#include "core/MessageLoopWait.h"
#include "core/WindowsBoundary.h"
#include "shell/ShellCacheReset.h"

#include <shellapi.h>

namespace
{
// Starts the tool, waits for it while pumping this thread's messages, and
// refreshes the shell view once it has ended.
DWORD RunTool(const wchar_t* file, const wchar_t* parameters, ULONG mask)
{
    SHELLEXECUTEINFOW execute = {};
    execute.cbSize = sizeof(execute);
    execute.fMask = mask;
    execute.lpVerb = L"open";
    execute.lpFile = file;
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
