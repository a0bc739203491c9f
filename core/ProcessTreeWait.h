#pragma once
// Waits without a time-out, pumping the calling thread's messages, for a
// process and then, in turn, for each process started by it that runs a copy
// of its program, down to three levels: a program that hands its work to a
// copy of itself and ends at once is waited for until the copy has ended too.
// A copy is a program file with the same bytes as the first process's, read
// when the wait begins, whatever its name and folder; any other program that
// they start (a browser showing a page, a helper that stays) is not waited
// for, and none is when the first program file cannot be read. Stops at a
// wait that ends for another reason than the process ending (WM_QUIT, a
// failed wait).
#include <windows.h>

void WaitForProcessTree(HANDLE process);
