#pragma once
// Waits without a time-out on one handle while pumping the calling thread's
// messages, at most 100 per wake-up, each first offered to the dialogs in
// g_openDialogs. Returns the wait result: 0 when the handle was signalled,
// WAIT_ABANDONED_0 for an abandoned mutex, 0xFFFFFFFF when the wait failed,
// on WM_QUIT (consumed, not posted again) or when the abort callback says so.
// With an abort callback no message is removed from the queue.
#include <windows.h>

#include <functional>

DWORD WaitWithMessageLoop(const HANDLE& handle, const std::function<bool()>& abort = {});
