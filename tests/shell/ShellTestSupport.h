#pragma once
// What the shell tests share: the Explorer stand-in in place of the prefix's
// C:\windows\explorer.exe and its log, and the shell windows server fixture
// registered in the prefix and driven through its exports.
#include "core/Holders.h"
#include "tests/fixtures/StandIns.h"

#include <windows.h>
#include <exdisp.h>
#include <shlobj.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

inline std::wstring WindowsFolder()
{
    wchar_t folder[MAX_PATH] = {};
    GetWindowsDirectoryW(folder, MAX_PATH);
    return folder;
}

inline std::wstring ExplorerImagePath() { return WindowsFolder() + L"\\explorer.exe"; }

inline bool WaitUntil(const std::function<bool()>& done, DWORD timeoutMilliseconds = 10000)
{
    for (DWORD waited = 0; waited < timeoutMilliseconds; waited += 20)
    {
        if (done())
            return true;
        Sleep(20);
    }
    return done();
}

// Puts an Explorer stand-in (the 32-bit one, or the 64-bit one of 64-bit
// Windows), or Wine's own file, at C:\windows\explorer.exe. Wine's file is
// kept beside it the first time, and put back at the end. The stand-in is the
// prefix's own file: the prefixes of the other tests, which share Wine's files
// with this one, keep Wine's explorer.exe.
class ExplorerImage
{
public:
    static bool UseStandIn(bool sixtyFourBit = false)
    {
        return Keep() && CopyAsNewFile(StandIn(sixtyFourBit), ExplorerImagePath()) && IsOwnFile(ExplorerImagePath());
    }
    static bool UseWines() { return Keep() && CopyAsNewFile(Kept(), ExplorerImagePath()); }

private:
    static std::wstring StandIn(bool sixtyFourBit)
    {
        return TestProgramFolder() + (sixtyFourBit ? L"ExplorerStandIn64.exe" : L"ExplorerStandIn.exe");
    }
    static std::wstring Kept() { return WindowsFolder() + L"\\explorer.exe.wine"; }
    static bool Keep()
    {
        return GetFileAttributesW(Kept().c_str()) != INVALID_FILE_ATTRIBUTES ||
               CopyFileW(ExplorerImagePath().c_str(), Kept().c_str(), TRUE);
    }
};

// One line of the stand-in's log.
struct ExplorerEvent
{
    DWORD tick = 0;
    DWORD processId = 0;
    std::string event;
    std::string parameters;
};

inline std::wstring ExplorerLogPath() { return ExplorerImagePath() + L".log"; }

inline std::vector<ExplorerEvent> ReadExplorerLog(DWORD processId = 0)
{
    std::vector<ExplorerEvent> events;
    std::ifstream file(ExplorerLogPath().c_str());
    std::string line;
    while (std::getline(file, line))
    {
        std::istringstream fields(line);
        ExplorerEvent e;
        fields >> e.tick >> e.processId >> e.event;
        std::getline(fields, e.parameters);
        if (!e.parameters.empty() && e.parameters[0] == ' ')
            e.parameters.erase(0, 1);
        if (processId == 0 || e.processId == processId)
            events.push_back(e);
    }
    return events;
}

inline int CountEvents(const std::vector<ExplorerEvent>& events, const char* name)
{
    int count = 0;
    for (const ExplorerEvent& e : events)
        count += e.event == name;
    return count;
}

inline void ClearExplorerLog() { DeleteFileW(ExplorerLogPath().c_str()); }

// Starts the program at C:\windows\explorer.exe as a stand-in the test ends
// if need be; the Explorer stand-in is waited for until its windows exist.
inline StandIn StartExplorer(const std::wstring& arguments = L"", const std::wstring& image = ExplorerImagePath())
{
    std::wstring commandLine = L"\"" + image + L"\" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started = {};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started))
        return {};
    CloseHandle(started.hThread);
    StandIn process(started.hProcess);
    const DWORD id = started.dwProcessId;
    if (!WaitUntil([id] { return CountEvents(ReadExplorerLog(id), "start") > 0; }, 2000))
        WaitForInputIdle(started.hProcess, 5000); // not the stand-in
    return process;
}

// The Explorer stand-in that someone else started, once its windows exist;
// empty when none started within the time.
inline StandIn WaitForStartedExplorer(DWORD timeoutMilliseconds = 10000)
{
    DWORD id = 0;
    WaitUntil(
        [&id] {
            for (const ExplorerEvent& e : ReadExplorerLog())
                id = e.event == "start" ? e.processId : id;
            return id != 0;
        },
        timeoutMilliseconds);
    return StandIn(id ? OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, id) : nullptr);
}

// The shell windows server of tests/fixtures, registered for CLSID_ShellWindows
// and CLSID_ExplorerBrowser under HKLM (where COM reads them; HKCU is ignored)
// for the test program's life, and the same module loaded to drive it.
class ShellWindowsServer
{
public:
    ShellWindowsServer() = default;
    ShellWindowsServer(const ShellWindowsServer&) = delete;
    ShellWindowsServer& operator=(const ShellWindowsServer&) = delete;

    bool Install()
    {
        const std::wstring path = TestProgramFolder() + L"ShellWindowsServer.dll";
        m_module.Reset(LoadLibraryW(path.c_str()));
        if (!m_module)
            return false;
        Bind(OpenFolderWindow, "OpenFolderWindow");
        Bind(AddDesktopWindowItem, "AddDesktopWindowItem");
        Bind(AddEmptyItem, "AddEmptyItem");
        Bind(SetCollectionFailure, "SetCollectionFailure");
        Bind(SetBrowserFailures, "SetBrowserFailures");
        Bind(SetReopening, "SetReopening");
        Bind(SetClosingDelay, "SetClosingDelay");
        Bind(SetViewHanging, "SetViewHanging");
        Bind(HungCalls, "HungCalls");
        Bind(FolderWindowCount, "FolderWindowCount");
        Bind(FolderWindows, "FolderWindows");
        Bind(BrowseCount, "BrowseCount");
        Bind(HandedOutFolders, "HandedOutFolders");
        Bind(LiveObjects, "LiveObjects");
        Bind(ResetShellWindows, "ResetShellWindows");
        return Register(kShellWindows, path, m_shellWindows) && Register(kExplorerBrowser, path, m_explorerBrowser);
    }

    void Uninstall()
    {
        Restore(kShellWindows, m_shellWindows);
        Restore(kExplorerBrowser, m_explorerBrowser);
    }

    std::vector<HWND> Windows()
    {
        HWND windows[64];
        const int count = FolderWindows(windows, 64);
        return std::vector<HWND>(windows, windows + count);
    }

    std::vector<void*> Folders()
    {
        void* folders[64];
        const int count = HandedOutFolders(folders, 64);
        return std::vector<void*>(folders, folders + count);
    }

    HWND(__cdecl* OpenFolderWindow)(const wchar_t* folder, const RECT* rect, int failingStep) = nullptr;
    void(__cdecl* AddDesktopWindowItem)(const wchar_t* folder) = nullptr;
    void(__cdecl* AddEmptyItem)() = nullptr;
    void(__cdecl* SetCollectionFailure)(int step) = nullptr;
    void(__cdecl* SetBrowserFailures)(int count) = nullptr;
    void(__cdecl* SetReopening)(BOOL reopening) = nullptr;
    void(__cdecl* SetClosingDelay)(UINT milliseconds) = nullptr;
    void(__cdecl* SetViewHanging)(BOOL hangs) = nullptr;
    LONG(__cdecl* HungCalls)() = nullptr;
    int(__cdecl* FolderWindowCount)() = nullptr;
    int(__cdecl* FolderWindows)(HWND* windows, int max) = nullptr;
    int(__cdecl* BrowseCount)() = nullptr;
    int(__cdecl* HandedOutFolders)(void** folders, int max) = nullptr;
    LONG(__cdecl* LiveObjects)() = nullptr;
    void(__cdecl* ResetShellWindows)() = nullptr;

private:
    static constexpr wchar_t kShellWindows[] = L"{9BA05972-F6A8-11CF-A442-00A0C90A8F39}";
    static constexpr wchar_t kExplorerBrowser[] = L"{71F96385-DDD6-48D3-A0C1-AE06E8B055FB}";

    template <class Function>
    void Bind(Function& function, const char* name)
    {
        function = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(m_module.Get(), name)));
    }

    static std::wstring ServerKey(const wchar_t* clsid)
    {
        return std::wstring(L"Software\\Classes\\CLSID\\") + clsid + L"\\InprocServer32";
    }

    struct Previous
    {
        bool saved = false;
        std::wstring server;
        std::wstring threadingModel;
    };

    static std::wstring ReadValue(const std::wstring& key, const wchar_t* name)
    {
        wchar_t value[MAX_PATH] = {};
        DWORD size = sizeof(value);
        if (RegGetValueW(HKEY_LOCAL_MACHINE, key.c_str(), name, RRF_RT_REG_SZ, nullptr, value, &size) !=
            ERROR_SUCCESS)
            return {};
        return value;
    }

    static bool WriteValue(const std::wstring& key, const wchar_t* name, const std::wstring& value)
    {
        return RegSetKeyValueW(HKEY_LOCAL_MACHINE, key.c_str(), name, REG_SZ, value.c_str(),
                               static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    }

    static bool Register(const wchar_t* clsid, const std::wstring& path, Previous& previous)
    {
        const std::wstring key = ServerKey(clsid);
        previous = {true, ReadValue(key, nullptr), ReadValue(key, L"ThreadingModel")};
        return WriteValue(key, nullptr, path) && WriteValue(key, L"ThreadingModel", L"Both");
    }

    static void Restore(const wchar_t* clsid, const Previous& previous)
    {
        if (!previous.saved)
            return;
        const std::wstring key = ServerKey(clsid);
        WriteValue(key, nullptr, previous.server);
        WriteValue(key, L"ThreadingModel", previous.threadingModel);
    }

    UniqueHModule m_module;
    Previous m_shellWindows;
    Previous m_explorerBrowser;
};
