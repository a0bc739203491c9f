#pragma once
// Taking Explorer down and bringing it back with its folder windows. Every
// function runs on the calling thread, except the walks over the shell
// windows (see CloseExplorerWindows); a list argument may be null.
#include "shell/ExplorerWindow.h"

#include <windows.h>
#include <tlhelp32.h>

#include <functional>

// Posts WM_CLOSE to every shell window whose handle it can read (not the
// desktop window) and, with a list, appends a record of each that it can record.
// This and FindExplorerWindow walk the shell windows on a thread of their own
// and wait for it a bounded time: a walk held by a hung Explorer closes,
// records and finds nothing. False when the walk did not end (Explorer is
// taken for hung).
bool CloseExplorerWindows(ExplorerWindowList* windows);

// Runs the work with Explorer shut down (its folder windows recorded) and
// then restarts Explorer with them, also when the work throws, whose
// exception then passes on. When the shutdown answers false, Explorer is not
// restarted.
void WhileExplorerIsDown(const std::function<void()>& work);

// Finds the first shell window whose folder has this parsing name (compared
// folding A to Z only). The handle is null unless the answer is true. With
// hung, also tells whether the walk did not end, which the answer false does
// not tell apart from a folder that no window shows.
bool FindExplorerWindow(const wchar_t* parsingName, HWND* window, bool* hung = nullptr);

// With a list, closes and records the folder windows first; then ends every
// process whose image is the Windows directory's explorer.exe. False only
// when the process list or the Windows directory cannot be read.
bool ShutdownExplorer(ExplorerWindowList* windows);

// Starts Explorer; with a list, reopens each recorded folder in a new window,
// puts it where it was and frees the record's task memory. The thread must be
// in a COM apartment.
void RestartExplorer(ExplorerWindowList* windows);

// Whether the first module of the snapshot (the process's executable) has this
// full path, folding A to Z only.
bool MatchesProcessImage(const wchar_t* imagePath, HANDLE moduleSnapshot);

// EnumWindows callback: asks each window of the process (the id in lParam) to end.
BOOL CALLBACK EndSessionWindowProc(HWND window, LPARAM processId);

// Whether the process has ended, or cannot be opened, within about the time:
// its exit code is read milliseconds / 100 + 1 times, 100 ms apart.
bool WaitForProcessExit(DWORD processId, DWORD milliseconds);
