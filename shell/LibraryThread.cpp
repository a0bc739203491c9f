#include "shell/LibraryThread.h"

#include <shlwapi.h>

#include <memory>

namespace
{
struct ThreadStart
{
    LPTHREAD_START_ROUTINE routine;
    void* data;
};

HMODULE ThisLibrary(DWORD flags)
{
    HMODULE library = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | flags, reinterpret_cast<const wchar_t*>(&ThisLibrary),
                       &library);
    return library;
}

// Gives back a thread's hold on the library once the thread has ended; the
// thread pool frees the library after this callback has returned, so that no
// code of the library runs when it goes.
void CALLBACK ReleaseLibraryHold(PTP_CALLBACK_INSTANCE instance, void* thread, PTP_WAIT wait, TP_WAIT_RESULT)
{
    CloseHandle(thread);
    CloseThreadpoolWait(wait);
    if (const HMODULE library = ThisLibrary(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT))
        FreeLibraryWhenCallbackReturns(instance, library);
}

// The hold is given back only after the thread has ended, past
// SHCreateThread's own clean-up on it, which runs in the shell's code after
// the routine returns. When that cannot be arranged the hold stays, and the
// library with it, rather than the library going under a thread that still
// runs.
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

DWORD WINAPI HoldingThread(void* parameter)
{
    const std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(parameter));
    const DWORD result = start->routine(start->data);
    ReleaseLibraryAfterThisThread();
    return result;
}
} // namespace

bool StartLibraryThread(LPTHREAD_START_ROUTINE routine, void* data, DWORD flags)
{
    auto start = std::make_unique<ThreadStart>(ThreadStart{routine, data});
    const HMODULE library = ThisLibrary(0);
    // With CTF_INSIST the routine runs here when no thread can be made, and
    // gives the hold back all the same.
    if (SHCreateThread(HoldingThread, start.get(), flags, nullptr))
    {
        start.release(); // the thread's now
        return true;
    }
    if (library)
        FreeLibrary(library);
    return false;
}
