#pragma once
// Clearing the shell's cached thumbnails and icons at the product's removal,
// in the way the running Windows version needs, and making the shell redraw.
#include <windows.h>

// Runs Disk Cleanup with its stored profile, and resets the icon cache: with
// the refresh tool on Windows 8.1 and later, by deleting the cache files with
// Explorer shut down on 8.0 (offering a reboot when some stay and could be
// scheduled for deletion at the next start), and by deleting the one cache
// file before 8. The tools run on threads of their own, which nothing waits
// for; the 8.0 work runs on the calling thread,
// which must be in a COM apartment, and restarts Explorer whatever happens.
// True when the user chose the reboot that deletes the files left over: the
// caller has it done once its own work is over (the installer, at its end).
bool ClearThumbnailCache(bool runDiskCleanup, bool resetIconCache);

// Thread routines in the form SHCreateThread starts: each runs its tool (on
// 64-bit Windows its native program where there is one), waits for it while
// pumping messages and refreshes the shell view (not when the tool did not
// start). The argument is ignored; the result is 0.
DWORD WINAPI DiskCleanupThread(void* unused);
DWORD WINAPI IconCacheRefreshThread(void* unused);

// Announces a change of file associations and posts an F5 key press to a
// shell view window.
void RefreshShellView();

// A window of the class "SHELLDLL_DefView" below the window, or null: all
// direct children are looked at before any of them is searched.
HWND FindShellDefView(HWND window);
