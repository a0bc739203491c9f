#include "core/Strings.h"
#include "core/Verify.h"
#include "shell/Explorer.h"
#include "shell/ShellWindowWalk.h"

#include <shlwapi.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The folder, its parsing name and the placement of one window, appended to
// the list; a window whose folder cannot be read is not recorded.
void RecordWindow(IShellFolder* desktop, const ComPtr<IWebBrowserApp>& pwba, HWND hwndWBA,
                  ExplorerWindowList& windows)
{
    ComPtr<IFolderView> pfv;
    ComPtr<IPersistFolder2> ppf2;
    if (!OpenFolderView(pwba, pfv, ppf2))
        return;
    ExplorerWindow window;
    if (FAILED(VERIFY(ppf2->GetCurFolder(&window.pidlFolder))) || !CheckShellFolder(pfv))
        return;
    STRRET parsingName;
    if (FAILED(VERIFY(desktop->GetDisplayNameOf(window.pidlFolder, SHGDN_FORPARSING, &parsingName))))
        return;
    StrRetToStrW(&parsingName, nullptr, &window.parsingName);
    window.placement.length = sizeof(window.placement);
    GetWindowPlacement(hwndWBA, &window.placement);
    windows.push_back(std::move(window));
}
} // namespace

bool CloseExplorerWindows(ExplorerWindowList* windows)
{
    struct Found
    {
        ExplorerWindowList records;
        std::vector<HWND> closeList;
    };
    const auto found = std::make_shared<Found>();
    const bool record = windows != nullptr;
    const bool walked = RunBoundedWalk([found, record] {
        ShellWindowWalk walk;
        if (!BeginShellWindowWalk(walk))
            return;
        for (long index = 0; index < walk.count; ++index)
        {
            const ComPtr<IWebBrowserApp> pwba = BrowserAppAt(walk.psw, index);
            if (!pwba)
                continue;
            HWND hwndWBA = nullptr;
            if (FAILED(VERIFY(pwba->get_HWND((LONG_PTR*)&hwndWBA))) || hwndWBA == GetDesktopWindow())
                continue;
            // Closed whether or not it can be recorded.
            found->closeList.push_back(hwndWBA);
            if (record)
                RecordWindow(walk.desktop, pwba, hwndWBA, found->records);
        }
    });
    // A walk that did not end in time closes and records nothing.
    if (!walked)
        return false;
    // Posted, never sent: a hung Explorer cannot block the caller.
    for (HWND window : found->closeList)
        PostMessageW(window, WM_CLOSE, 0, 0);
    if (windows)
        std::move(found->records.begin(), found->records.end(), std::back_inserter(*windows));
    return true;
}

bool FindExplorerWindow(const wchar_t* parsingName, HWND* window, bool* hung)
{
    *window = nullptr;
    struct Found
    {
        std::wstring wanted;
        HWND window = nullptr;
        bool matched = false;
    };
    const auto found = std::make_shared<Found>();
    found->wanted = parsingName;
    const bool walked = RunBoundedWalk([found] {
        ShellWindowWalk walk;
        if (!BeginShellWindowWalk(walk))
            return;
        IShellFolder* desktop = walk.desktop;
        for (long index = 0; index < walk.count; ++index)
        {
            const ComPtr<IWebBrowserApp> pwba = BrowserAppAt(walk.psw, index);
            ComPtr<IFolderView> pfv;
            ComPtr<IPersistFolder2> ppf2;
            if (!pwba || !OpenFolderView(pwba, pfv, ppf2))
                continue;
            TaskMemory<ITEMIDLIST_ABSOLUTE> pidlFolder;
            if (FAILED(VERIFY(ppf2->GetCurFolder(&pidlFolder))) || !CheckShellFolder(pfv))
                continue;
            STRRET parsingNameStr;
            if (FAILED(VERIFY(desktop->GetDisplayNameOf(pidlFolder, SHGDN_FORPARSING, &parsingNameStr))))
                continue;
            TaskMemory<wchar_t> name;
            StrRetToStrW(&parsingNameStr, nullptr, &name);
            if (!EqualsAsciiNoCase(name, found->wanted.c_str()))
                continue;
            HWND hWnd = nullptr;
            found->matched = SUCCEEDED(VERIFY(pwba->get_HWND((LONG_PTR*)&hWnd)));
            found->window = hWnd;
            return;
        }
    });
    if (hung)
        *hung = !walked;
    if (!walked || !found->matched)
        return false;
    *window = found->window;
    return true;
}
