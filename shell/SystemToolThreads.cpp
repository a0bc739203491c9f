#include "core/Holders.h"
#include "core/MessageLoopWait.h"
#include "core/WindowsBoundary.h"
#include "core/Wow64.h"
#include "shell/ShellCacheReset.h"

#include <shellapi.h>
#include <shlwapi.h>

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

// Gives back a thread's hold on the library once the thread has ended; the
// thread pool frees the library after this callback has returned, so that no
// code of the library runs when it goes.
void CALLBACK ReleaseLibraryHold(PTP_CALLBACK_INSTANCE instance, void* thread, PTP_WAIT wait, TP_WAIT_RESULT)
{
    CloseHandle(thread);
    CloseThreadpoolWait(wait);
    HMODULE library = nullptr;
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<const wchar_t*>(&ReleaseLibraryHold), &library))
        FreeLibraryWhenCallbackReturns(instance, library);
}

// The end of a tool thread: its hold on the library is given back only after
// the thread has ended, past SHCreateThread's own clean-up on it, which runs
// in the shell's code after the routine returns. When that cannot be
// arranged the hold stays, and the library with it, rather than the library
// going under a thread that still runs.
void ReleaseLibraryAfterThisThread()
{
    const HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, GetCurrentThreadId());
    if (!thread)
        return;
    if (const PTP_WAIT wait = CreateThreadpoolWait(ReleaseLibraryHold, thread, nullptr))
        SetThreadpoolWait(wait, thread, nullptr);
    else
        CloseHandle(thread);
}

DWORD RunToolThread(const wchar_t* routine, const wchar_t* file, const wchar_t* parameters, ULONG mask)
{
    CatchAtBoundary(routine, DWORD{0}, [&] { return RunTool(file, parameters, mask); });
    ReleaseLibraryAfterThisThread();
    return 0;
}
} // namespace

void StartToolThread(LPTHREAD_START_ROUTINE routine, DWORD flags)
{
    // CTF_FREELIBANDEXIT holds the library for the thread on Windows, but
    // Wine's SHCreateThread ignores it: the thread's own hold, taken before
    // the thread can run, keeps the library loaded either way until the
    // thread has ended. CTF_INSIST runs the routine, which gives the hold
    // back, even when no thread can be made.
    HMODULE library = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<const wchar_t*>(routine), &library);
    SHCreateThread(routine, nullptr, flags, nullptr);
}

DWORD WINAPI DiskCleanupThread(void*)
{
    // Without SEE_MASK_FLAG_NO_UI: a missing Disk Cleanup is told to the
    // user in a box, on this thread, which nothing waits for.
    return RunToolThread(L"DiskCleanupThread", L"cleanmgr.exe", L"/sagerun:1337",
                         SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_UNICODE);
}

DWORD WINAPI IconCacheRefreshThread(void*)
{
    return RunToolThread(L"IconCacheRefreshThread", L"ie4uinit.exe", L"-show",
                         SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI | SEE_MASK_UNICODE);
}
