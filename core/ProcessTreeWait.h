#pragma once
// Waits without a time-out, pumping the calling thread's messages, for a
// process and then, in turn, for each process it started, down to three
// levels: a program that hands its work to a copy of itself and ends at once
// is waited for until the copy has ended too. Stops at a wait that ends for
// another reason than the process ending (WM_QUIT, a failed wait).
#include <windows.h>

void WaitForProcessTree(HANDLE process);
