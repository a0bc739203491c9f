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

bool ShowsRecordedFolder(const ExplorerWindowList& windows)
{
    for (const ExplorerWindow& record : windows)
    {
        HWND window = nullptr;
        if (FindExplorerWindow(record.parsingName, &window))
            return true;
    }
    return false;
}

// The windows of the new Explorer's own start close in their own time after
// WM_CLOSE; one of a recorded folder that is still there would be found, and
// placed, instead of the window reopened for the record.
void WaitForClosedRecordedFolders(const ExplorerWindowList& windows)
{
    for (int search = 0; search < kWindowSearches && ShowsRecordedFolder(windows); ++search)
        Sleep(kWindowSearchMilliseconds);
}

// The new window that shows the record's folder, if it appears in time.
HWND WaitForReopenedWindow(const ExplorerWindow& record)
{
    HWND window = nullptr;
    for (int search = 0; search < kWindowSearches && !window; ++search)
    {
        FindExplorerWindow(record.parsingName, &window);
        if (!window)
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
    CloseExplorerWindows(nullptr);
    WaitForClosedRecordedFolders(*windows);
    for (const ExplorerWindow& record : *windows)
        psb->BrowseObject(record.pidlFolder, SBSP_NEWBROWSER);
    for (ExplorerWindow& record : *windows)
    {
        // Two records of one folder both place the first window found with it.
        if (HWND window = WaitForReopenedWindow(record))
            SetWindowPlacement(window, &record.placement);
        record.parsingName.Reset();
        record.pidlFolder.Reset();
    }
}
