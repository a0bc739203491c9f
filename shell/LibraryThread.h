#pragma once
// Threads of the shell maintenance that may outlive the action which started
// them: each holds the library until it has ended.
#include <windows.h>

// Starts the routine with SHCreateThread and the flags, which nothing waits
// for. CTF_FREELIBANDEXIT holds the library for the thread on Windows, but
// Wine's SHCreateThread ignores it, so the thread takes a hold of its own
// before it can run and gives it back once it has ended. False when the
// routine was not run at all (no thread, and no CTF_INSIST): its data is then
// still the caller's.
bool StartLibraryThread(LPTHREAD_START_ROUTINE routine, void* data, DWORD flags);
