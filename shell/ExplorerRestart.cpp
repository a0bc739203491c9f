#include "core/ComPtr.h"
#include "core/Verify.h"
#include "shell/Explorer.h"

#include <shlobj.h>

namespace
{
constexpr int kBrowserTries = 20;
constexpr DWORD kBrowserRetryMilliseconds = 500;
// Time for the new Explorer to open the windows of its own start.
constexpr DWORD kSettleMilliseconds = 2000;
constexpr int kWindowSearches = 20;
constexpr DWORD kWindowSearchMilliseconds = 200;

void StartExplorer()
{
    SHELLEXECUTEINFOW execute = {};
    execute.cbSize = sizeof(execute);
    // No box for a missing file: the installer's thread must not block on one.
    execute.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI | SEE_MASK_UNICODE | SEE_MASK_WAITFORINPUTIDLE;
    execute.lpVerb = L"open";
    execute.lpFile = L"Explorer";
    execute.nShow = SW_HIDE;
    ShellExecuteExW(&execute);
}

// The explorer browser object, which opens folders in new windows; empty
// after the last try.
ComPtr<IShellBrowser> CreateExplorerBrowser()
{
    ComPtr<IShellBrowser> psb;
    for (int attempt = 0; attempt < kBrowserTries; ++attempt)
    {
        if (SUCCEEDED(VERIFY(psb.CoCreateInstance(CLSID_ExplorerBrowser, NULL, CLSCTX_ALL))))
            return psb;
        Sleep(kBrowserRetryMilliseconds);
    }
    return {};
}

// Whether a window shows one of the recorded folders; false also once a
// search has found Explorer hung.
bool ShowsRecordedFolder(const ExplorerWindowList& windows, bool& hung)
{
    for (const ExplorerWindow& record : windows)
    {
        HWND window = nullptr;
        if (FindExplorerWindow(record.parsingName, &window, &hung))
            return true;
        if (hung)
            return false;
    }
    return false;
}

// The windows of the new Explorer's own start close in their own time after
// WM_CLOSE; one of a recorded folder that is still there would be found, and
// placed, instead of the window reopened for the record.
void WaitForClosedRecordedFolders(const ExplorerWindowList& windows, bool& hung)
{
    for (int search = 0; search < kWindowSearches && ShowsRecordedFolder(windows, hung); ++search)
        Sleep(kWindowSearchMilliseconds);
}

// The new window that shows the record's folder, if it appears in time; none
// once Explorer was found hung.
HWND WaitForReopenedWindow(const ExplorerWindow& record, bool& hung)
{
    HWND window = nullptr;
    for (int search = 0; search < kWindowSearches && !window && !hung; ++search)
    {
        FindExplorerWindow(record.parsingName, &window, &hung);
        if (!window && !hung)
            Sleep(kWindowSearchMilliseconds);
    }
    return window;
}
} // namespace

void RestartExplorer(ExplorerWindowList* windows)
{
    StartExplorer();
    if (!windows)
        return;
    const ComPtr<IShellBrowser> psb = CreateExplorerBrowser();
    if (!psb)
        return;
    Sleep(kSettleMilliseconds);
    // A walk that does not end in time finds Explorer hung, and every later
    // walk would wait as long: from then on nothing is searched or placed,
    // and the folders are only reopened.
    bool hung = !CloseExplorerWindows(nullptr);
    if (!hung)
        WaitForClosedRecordedFolders(*windows, hung);
    for (const ExplorerWindow& record : *windows)
        psb->BrowseObject(record.pidlFolder, SBSP_NEWBROWSER);
    for (ExplorerWindow& record : *windows)
    {
        // Two records of one folder both place the first window found with it.
        if (HWND window = WaitForReopenedWindow(record, hung))
            SetWindowPlacement(window, &record.placement);
        record.parsingName.Reset();
        record.pidlFolder.Reset();
    }
}
