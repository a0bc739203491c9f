#include "core/Holders.h"
#include "core/Strings.h"
#include "core/WindowsBoundary.h"
#include "shell/CursorRestorer.h"
#include "shell/Explorer.h"

#include <string>
#include <vector>

namespace
{
constexpr int kPasses = 20;
constexpr DWORD kQuitWaitMilliseconds = 500;
constexpr DWORD kTerminateWaitMilliseconds = 2000;
constexpr DWORD kPollMilliseconds = 100;

// The ids of every process in the snapshot, in snapshot order.
std::vector<DWORD> ProcessIds(HANDLE snapshot)
{
    std::vector<DWORD> ids;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        ids.push_back(entry.th32ProcessID);
    return ids;
}

// A process of the Windows directory's explorer.exe, opened when it was found.
// While the handle is held its id cannot pass to another process, so every
// later step that goes by the id still reaches this one.
struct ExplorerProcess
{
    DWORD id = 0;
    UniqueHandle process; // null when it could not be opened: counts as ended
};

bool IsExplorerProcess(DWORD id, const std::wstring& explorerImage)
{
    // Fails for a 64-bit process seen from this 32-bit module: not ours to end.
    const UniqueToolhelpSnapshot modules(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, id));
    return modules && MatchesProcessImage(explorerImage.c_str(), modules.Get());
}

HANDLE OpenExplorerProcess(DWORD id)
{
    if (const HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_TERMINATE, FALSE, id))
        return process;
    // One that cannot be terminated is still asked to end.
    return OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, id);
}

bool WaitForExit(HANDLE process, DWORD milliseconds)
{
    if (!process)
        return true;
    DWORD polls = milliseconds / kPollMilliseconds;
    DWORD exitCode = 0;
    if (!GetExitCodeProcess(process, &exitCode))
        return false;
    while (exitCode == STILL_ACTIVE)
    {
        if (polls == 0)
            return false;
        Sleep(kPollMilliseconds);
        --polls;
        if (!GetExitCodeProcess(process, &exitCode))
            return false;
    }
    return true;
}

// Posts WM_QUIT to the first thread of the process that takes it.
void PostQuitToProcess(DWORD id)
{
    // The snapshot lists the threads of every process, whatever id it is given.
    const UniqueToolhelpSnapshot threads(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, id));
    if (!threads)
        return;
    THREADENTRY32 entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Thread32First(threads.Get(), &entry); more; more = Thread32Next(threads.Get(), &entry))
    {
        if (entry.th32OwnerProcessID == id && PostThreadMessageW(entry.th32ThreadID, WM_QUIT, 0, 0))
            return;
    }
}

void TerminateIfRunning(const ExplorerProcess& explorer)
{
    if (!WaitForExit(explorer.process.Get(), kTerminateWaitMilliseconds))
        TerminateProcess(explorer.process.Get(), 0);
}

// The processes that run the Windows directory's explorer.exe, in snapshot
// order; false when the process list or the Windows directory cannot be read.
bool FindExplorerProcesses(std::vector<ExplorerProcess>& explorers)
{
    const UniqueToolhelpSnapshot processes(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!processes)
        return false;
    const std::vector<DWORD> ids = ProcessIds(processes.Get());
    wchar_t windowsFolder[MAX_PATH];
    if (GetWindowsDirectoryW(windowsFolder, MAX_PATH) == 0)
        return false;
    const std::wstring explorerImage = std::wstring(windowsFolder) + L"\\explorer.exe";
    for (DWORD id : ids)
    {
        // Opened before its image is read, so that the image is this process's.
        ExplorerProcess explorer{id, UniqueHandle(OpenExplorerProcess(id))};
        if (IsExplorerProcess(id, explorerImage))
            explorers.push_back(std::move(explorer));
    }
    return true;
}
} // namespace

bool MatchesProcessImage(const wchar_t* imagePath, HANDLE moduleSnapshot)
{
    MODULEENTRY32W module = {};
    module.dwSize = sizeof(module);
    if (!Module32FirstW(moduleSnapshot, &module))
        return false;
    return EqualsAsciiNoCase(module.szExePath, imagePath);
}

BOOL CALLBACK EndSessionWindowProc(HWND window, LPARAM processId)
{
    return CatchAtBoundary(L"EndSessionWindowProc", TRUE, [&] {
        DWORD owner = 0;
        const DWORD thread = GetWindowThreadProcessId(window, &owner);
        if (owner == static_cast<DWORD>(processId))
        {
            PostMessageW(window, WM_ENDSESSION, FALSE, ENDSESSION_CLOSEAPP);
            PostThreadMessageW(thread, WM_QUIT, 0, 0);
        }
        // Every window is looked at.
        return TRUE;
    });
}

bool WaitForProcessExit(DWORD processId, DWORD milliseconds)
{
    const UniqueHandle process(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, processId));
    return WaitForExit(process.Get(), milliseconds);
}

bool ShutdownExplorer(ExplorerWindowList* windows)
{
    const HANDLE wait = LoadImageW(nullptr, IDC_WAIT, IMAGE_CURSOR, GetSystemMetrics(SM_CXCURSOR),
                                   GetSystemMetrics(SM_CYCURSOR), LR_SHARED);
    const CursorRestorer restorer(SetCursor(static_cast<HCURSOR>(wait)));
    if (windows)
        CloseExplorerWindows(windows);

    std::vector<ExplorerProcess> explorers;
    if (!FindExplorerProcesses(explorers))
        return false;
    for (const ExplorerProcess& explorer : explorers)
        EnumWindows(EndSessionWindowProc, static_cast<LPARAM>(explorer.id));
    // Each pass gives one process half a second and a WM_QUIT, then gives every
    // one of them up to two seconds before it is terminated.
    for (int pass = 0; pass < kPasses; ++pass)
    {
        for (const ExplorerProcess& p : explorers)
        {
            if (!WaitForExit(p.process.Get(), kQuitWaitMilliseconds))
                PostQuitToProcess(p.id);
            for (const ExplorerProcess& q : explorers)
                TerminateIfRunning(q);
        }
    }
    return true;
}
