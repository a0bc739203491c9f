#pragma once
// The steps that closing and finding Explorer windows share in their walk over
// the shell windows collection. Each checked step is reported when it fails.
#include "core/ComPtr.h"

#include <windows.h>
#include <exdisp.h>
#include <shlobj.h>

#include <functional>

// Runs the walk on a thread of its own, in a single-threaded apartment of its
// own, and waits for it a bounded time while the calling thread's messages
// are pumped: a hung Explorer then holds that thread, not the caller. False
// (and reported) when it has not ended in time, when the thread finishes on
// its own later, so the walk keeps what it fills in shared ownership; false
// at once when the walk could not be started at all.
bool RunBoundedWalk(std::function<void()> walk);

struct ShellWindowWalk
{
    ComPtr<IShellFolder> desktop;
    ComPtr<IShellWindows> psw;
    long count = 0;
};

// The desktop folder, the collection and its count; false when one fails.
bool BeginShellWindowWalk(ShellWindowWalk& walk);

// The browser of the collection's item at the index; empty when the item is
// not there (anything but S_OK skips it silently) or is no browser.
ComPtr<IWebBrowserApp> BrowserAppAt(IShellWindows* psw, long index);

// The folder view of the browser's active shell view and the folder behind it.
bool OpenFolderView(const ComPtr<IWebBrowserApp>& pwba, ComPtr<IFolderView>& pfv, ComPtr<IPersistFolder2>& ppf2);

// Asks the view for its folder as an IShellFolder, which is only released:
// a view that cannot give it is not walked further.
bool CheckShellFolder(IFolderView* pfv);
