#include "shell/LibraryThread.h"

#include "core/Module.h"

#include <shlwapi.h>

#include <memory>

namespace
{
struct ThreadStart
{
    LPTHREAD_START_ROUTINE routine;
    void* data;
    DWORD starter;  // the thread that asked for the start
    bool* ranHere;  // set when the routine ran on the starter, with no thread
};

// Gives back a thread's hold on the library once the thread has ended; the
// thread pool frees the library after this callback has returned, so that no
// code of the library runs when it goes.
void CALLBACK ReleaseLibraryHold(PTP_CALLBACK_INSTANCE instance, void* thread, PTP_WAIT wait, TP_WAIT_RESULT)
{
    CloseHandle(thread);
    CloseThreadpoolWait(wait);
    if (const HMODULE library = LibraryModule(false))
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
    ThreadStart* const start = static_cast<ThreadStart*>(parameter);
    // Run at once on the starter (CTF_INSIST, no thread could be made): the
    // starter keeps the start and gives the hold back itself.
    if (start->starter == GetCurrentThreadId())
    {
        *start->ranHere = true;
        return start->routine(start->data);
    }
    const std::unique_ptr<ThreadStart> owned(start);
    const DWORD result = owned->routine(owned->data);
    ReleaseLibraryAfterThisThread();
    return result;
}
} // namespace

bool StartLibraryThread(LPTHREAD_START_ROUTINE routine, void* data, DWORD flags)
{
    bool ranHere = false;
    auto start = std::make_unique<ThreadStart>(ThreadStart{routine, data, GetCurrentThreadId(), &ranHere});
    const HMODULE library = LibraryModule(true);
    if (!library)
        return SHCreateThread(routine, data, flags, nullptr) != FALSE;
    if (SHCreateThread(HoldingThread, start.get(), flags, nullptr) && !ranHere)
    {
        start.release(); // the thread's now
        return true;
    }
    // Run here, or not at all: no thread holds the library.
    FreeLibrary(library);
    return ranHere;
}
