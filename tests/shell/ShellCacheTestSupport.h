#pragma once
// What the shell cache tests share: recorders in place of Disk Cleanup and
// the icon-cache refresh tool, a shell view window of the test's own that
// records the F5 key press, and a window registered for shell notifications
// (Wine delivers them only within the notifying process).
#include "core/Wow64.h"
#include "tests/core/TestLogSink.h"
#include "tests/shell/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <aclapi.h>
#include <sddl.h>
#include <shlobj.h>

#include <cwchar>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace ShellCacheTesting
{
inline constexpr UINT kNotification = WM_APP + 7;

inline std::wstring ScenarioVersion()
{
    wchar_t value[32] = {};
    GetEnvironmentVariableW(L"GLINT_WINDOWS_VERSION", value, 32);
    return value;
}

inline std::wstring Expand(const wchar_t* text)
{
    wchar_t expanded[4 * MAX_PATH] = {};
    ExpandEnvironmentStringsW(text, expanded, 4 * MAX_PATH);
    return expanded;
}

inline bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

inline void MakeFile(const std::wstring& path)
{
    SHCreateDirectoryExW(nullptr, path.substr(0, path.find_last_of(L'\\')).c_str(), nullptr);
    std::ofstream(path.c_str()) << "cache";
}

// Where a tool's recorder lies. Windows keeps Disk Cleanup and the icon-cache
// tool in its own system folder: on 64-bit Windows that is the native
// system32, which this 32-bit program reaches as sysnative, and the recorder
// there is a 64-bit program. The redirected folder (this program's system32,
// syswow64 on 64-bit Windows) gets a 32-bit recorder only where a test puts
// one; on 32-bit Windows both places are system32.
enum class ToolPlace
{
    Native,
    Redirected
};

inline std::wstring ToolPath(const wchar_t* name, ToolPlace place = ToolPlace::Native)
{
    const bool native = place == ToolPlace::Native && IsWow64();
    return Expand(native ? L"%windir%\\sysnative\\" : L"%windir%\\system32\\") + name;
}

inline void RemoveTool(const wchar_t* name)
{
    for (const ToolPlace place : {ToolPlace::Native, ToolPlace::Redirected})
    {
        DeleteFileW(ToolPath(name, place).c_str());
        DeleteFileW((ToolPath(name, place) + L".log").c_str());
    }
}

// Copies the recorder for the place there; whatever lay there is deleted
// first, as the prefix's files may be hard links shared with other prefixes.
inline void AddTool(const wchar_t* name, ToolPlace place)
{
    const std::wstring path = ToolPath(name, place);
    DeleteFileW((path + L".log").c_str());
    const bool native64 = place == ToolPlace::Native && IsWow64();
    CopyAsNewFile(TestProgramFolder() + (native64 ? L"ToolRecorder64.exe" : L"ToolRecorder.exe"), path);
}

// The recorder where Windows keeps the tool, and nowhere else.
inline void InstallTool(const wchar_t* name)
{
    RemoveTool(name);
    AddTool(name, ToolPlace::Native);
}

struct ToolRun
{
    std::string commandLine; // empty: not started
    DWORD started = 0;
    DWORD ended = 0; // 0: still running
};

inline ToolRun ReadToolRun(const wchar_t* name, ToolPlace place = ToolPlace::Native)
{
    ToolRun run;
    std::ifstream log((ToolPath(name, place) + L".log").c_str());
    std::string line;
    while (std::getline(log, line))
    {
        const size_t space = line.find(' ');
        const DWORD tick = std::stoul(line.substr(0, space));
        const std::string what = line.substr(space + 1);
        if (what.rfind("start ", 0) == 0)
        {
            run.commandLine = what.substr(6);
            run.started = tick;
        }
        else if (what == "end")
            run.ended = tick;
    }
    return run;
}

// What reached the test's shell view window and notification window.
struct Seen
{
    std::vector<MSG> keys;
    int associationChanges = 0;
};
inline Seen s_seen;

inline LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN || message == WM_KEYUP)
    {
        MSG key = {window, message, wParam, lParam, GetTickCount(), {}};
        s_seen.keys.push_back(key);
        return 0;
    }
    if (message == kNotification && (static_cast<LONG>(lParam) & SHCNE_ASSOCCHANGED))
    {
        ++s_seen.associationChanges;
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

inline void RegisterWindowClass(const wchar_t* name)
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = name;
    RegisterClassW(&windowClass);
}

inline HWND MakeWindow(const wchar_t* className, HWND parent)
{
    return CreateWindowExW(0, className, L"", parent ? WS_CHILD : WS_POPUP, 0, 0, 50, 50, parent, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// Dispatches this thread's messages until done or the time is up.
inline bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMilliseconds)
{
    const DWORD start = GetTickCount();
    for (;;)
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        if (done && done())
            return true;
        if (GetTickCount() - start >= timeoutMilliseconds)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

inline int F5Presses()
{
    int presses = 0;
    for (const MSG& key : s_seen.keys)
        presses += key.message == WM_KEYDOWN && key.wParam == VK_F5;
    return presses;
}


// The files that Windows deletes at its next start, '|' between the entries.
inline std::wstring PendingDeletions()
{
    wchar_t value[8192] = {};
    DWORD size = sizeof(value);
    RegGetValueW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager",
                 L"PendingFileRenameOperations", RRF_RT_REG_MULTI_SZ | RRF_NOEXPAND, nullptr, value, &size);
    std::wstring text(value, size / sizeof(wchar_t));
    for (wchar_t& c : text)
        c = c ? c : L'|';
    return text;
}

// The key that holds the deletions at the next start made read-only for
// everyone, as a user without administrator rights finds it, for the guard's
// lifetime. The handle opened before keeps the right to put the old access back.
class ReadOnlySessionManager
{
public:
    ReadOnlySessionManager()
    {
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager", 0,
                          READ_CONTROL | WRITE_DAC, m_key.Put()) != ERROR_SUCCESS)
            return;
        UniqueHLocal readOnly;
        BOOL present = FALSE, defaulted = FALSE;
        PACL readOnlyAcl = nullptr;
        m_active = GetSecurityInfo(m_key.Get(), SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                   &m_oldAcl, nullptr, m_old.Put()) == ERROR_SUCCESS &&
                   ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(A;;KR;;;WD)", SDDL_REVISION_1,
                                                                        readOnly.Put(), nullptr) &&
                   GetSecurityDescriptorDacl(readOnly.Get(), &present, &readOnlyAcl, &defaulted) &&
                   SetSecurityInfo(m_key.Get(), SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                                   readOnlyAcl, nullptr) == ERROR_SUCCESS;
    }
    ~ReadOnlySessionManager()
    {
        if (m_active)
            SetSecurityInfo(m_key.Get(), SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION, nullptr, nullptr, m_oldAcl,
                            nullptr);
    }
    ReadOnlySessionManager(const ReadOnlySessionManager&) = delete;
    ReadOnlySessionManager& operator=(const ReadOnlySessionManager&) = delete;

    explicit operator bool() const { return m_active; }

private:
    UniqueHKEY m_key;
    UniqueHLocal m_old; // the old security descriptor, which m_oldAcl points into
    PACL m_oldAcl = nullptr;
    bool m_active = false;
};

inline ShellWindowsServer s_server;

// A folder-like window of the test, with a shell view child, and a window
// that receives the association-change notification.
class ShellCacheTest : public testing::Test
{
protected:
    void SetUp() override
    {
        s_seen = {};
        s_server.ResetShellWindows();
        ClearExplorerLog();
        InstallTool(L"cleanmgr.exe");
        InstallTool(L"ie4uinit.exe");
        SetEnvironmentVariableW(L"GLINT_TOOL_RUN_MS", L"0");
        SetEnvironmentVariableW(L"GLINT_TOOL_RELEASE_EVENT", nullptr);
        m_listener.Reset(MakeWindow(L"GlintPaneTestWindow", nullptr));
        SHChangeNotifyEntry everything = {nullptr, TRUE};
        m_registration = SHChangeNotifyRegister(m_listener.Get(), SHCNRF_ShellLevel | SHCNRF_InterruptLevel,
                                                SHCNE_ASSOCCHANGED, kNotification, 1, &everything);
        ASSERT_NE(m_registration, 0u);
    }
    void TearDown() override
    {
        // A worker that still runs must not see the next test's windows.
        PumpUntil({}, 200);
        SHChangeNotifyDeregister(m_registration);
    }

    void OpenShellView()
    {
        m_folder.Reset(MakeWindow(L"GlintPaneTestWindow", nullptr));
        m_view = MakeWindow(L"SHELLDLL_DefView", m_folder.Get());
        ASSERT_TRUE(m_view);
    }

    InstalledLogSink m_log;
    UniqueHWnd m_listener;
    ULONG m_registration = 0;
    UniqueHWnd m_folder;
    HWND m_view = nullptr;
};


// The expansion as Windows leaves it in a buffer of MAX_PATH characters that
// it does not fit: cut off.
inline std::wstring CutOffExpansion(const wchar_t* text)
{
    wchar_t expanded[MAX_PATH] = {};
    ExpandEnvironmentStringsW(text, expanded, MAX_PATH);
    return std::wstring(expanded, wcsnlen(expanded, MAX_PATH));
}

// Whether an Explorer stand-in other than the first one of the test started.
inline bool Restarted() { return WaitUntil([] { return CountEvents(ReadExplorerLog(), "start") >= 2; }); }

// The 32-bit library cannot end the 64-bit Explorer of 64-bit Windows.
inline void ExpectShutDownUnless64Bit(const StandIn& explorer)
{
    EXPECT_EQ(HasExited(explorer.Get(), 0), !IsWow64()) << "whether Explorer was shut down";
}

// Explorer restarted, with the one folder window reopened where it was.
inline testing::AssertionResult RestartedWithTheWindowAt(const RECT& place)
{
    if (!Restarted())
        return testing::AssertionFailure() << "Explorer was not restarted";
    const std::vector<HWND> reopened = s_server.Windows();
    if (reopened.size() != 1)
        return testing::AssertionFailure() << reopened.size() << " folder windows reopened";
    RECT now = {};
    GetWindowRect(reopened[0], &now);
    if (!EqualRect(&now, &place))
        return testing::AssertionFailure() << "the window is not where it was";
    return testing::AssertionSuccess();
}

inline bool Before8() { return ScenarioVersion() == L"winxp" || ScenarioVersion() == L"vista" || ScenarioVersion() == L"win7"; }
inline bool Is8Point0() { return ScenarioVersion() == L"win8"; }
inline bool From8Point1() { return ScenarioVersion() == L"win81" || ScenarioVersion() == L"win10"; }
} // namespace ShellCacheTesting
