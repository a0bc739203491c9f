// The shell cache reset in each Windows version's scenario, with recorders
// in place of Disk Cleanup and the icon-cache refresh tool, a shell view
// window of the test's own that records the F5 key press, a window
// registered for shell notifications (Wine delivers them only within the
// notifying process), and, for Windows 8.0, the Explorer stand-in and the
// shell windows server. Runs in a prefix of its own.
#include "core/Strings.h"
#include "shell/ShellCacheReset.h"
#include "tests/core/TestLogSink.h"
#include "tests/shell/ShellTestSupport.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <fstream>
#include <string>
#include <vector>

namespace
{
constexpr UINT kNotification = WM_APP + 7;

std::wstring ScenarioVersion()
{
    wchar_t value[32] = {};
    GetEnvironmentVariableW(L"GLINT_WINDOWS_VERSION", value, 32);
    return value;
}

bool Is64BitWindows()
{
    BOOL wow64 = FALSE;
    IsWow64Process(GetCurrentProcess(), &wow64);
    return wow64 != FALSE;
}

std::wstring Expand(const wchar_t* text)
{
    wchar_t expanded[4 * MAX_PATH] = {};
    ExpandEnvironmentStringsW(text, expanded, 4 * MAX_PATH);
    return expanded;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void MakeFile(const std::wstring& path)
{
    SHCreateDirectoryExW(nullptr, path.substr(0, path.find_last_of(L'\\')).c_str(), nullptr);
    std::ofstream(path.c_str()) << "cache";
}

// The tool as the library's 32-bit process finds it (system32, which is
// syswow64 on 64-bit Windows), and on 64-bit Windows also the native system32.
std::vector<std::wstring> ToolPaths(const wchar_t* name)
{
    std::vector<std::wstring> paths = {Expand(L"%windir%\\system32\\") + name};
    if (Is64BitWindows())
        paths.push_back(Expand(L"%windir%\\sysnative\\") + name);
    return paths;
}

void InstallTool(const wchar_t* name)
{
    for (const std::wstring& path : ToolPaths(name))
    {
        CopyFileW((TestProgramFolder() + L"ToolRecorder.exe").c_str(), path.c_str(), FALSE);
        DeleteFileW((path + L".log").c_str());
    }
}

void RemoveTool(const wchar_t* name)
{
    for (const std::wstring& path : ToolPaths(name))
    {
        DeleteFileW(path.c_str());
        DeleteFileW((path + L".log").c_str());
    }
}

struct ToolRun
{
    std::string commandLine; // empty: not started
    DWORD started = 0;
    DWORD ended = 0; // 0: still running
};

ToolRun ReadToolRun(const wchar_t* name)
{
    ToolRun run;
    std::ifstream log((ToolPaths(name)[0] + L".log").c_str());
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
Seen s_seen;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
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

void RegisterWindowClass(const wchar_t* name)
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = name;
    RegisterClassW(&windowClass);
}

HWND MakeWindow(const wchar_t* className, HWND parent)
{
    return CreateWindowExW(0, className, L"", parent ? WS_CHILD : WS_POPUP, 0, 0, 50, 50, parent, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// Dispatches this thread's messages until done or the time is up.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMilliseconds)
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

int F5Presses()
{
    int presses = 0;
    for (const MSG& key : s_seen.keys)
        presses += key.message == WM_KEYDOWN && key.wParam == VK_F5;
    return presses;
}

ShellWindowsServer s_server;

class ShellCacheEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        RegisterWindowClass(L"SHELLDLL_DefView");
        RegisterWindowClass(L"GlintPaneTestWindow");
        ASSERT_TRUE(s_server.Install());
        ASSERT_TRUE(ExplorerImage::UseStandIn());
        // As in the Explorer tests: "Explorer" then starts the stand-in.
        ASSERT_TRUE(SetCurrentDirectoryW(WindowsFolder().c_str()));
        InstallTool(L"cleanmgr.exe");
        InstallTool(L"ie4uinit.exe");
    }
    void TearDown() override
    {
        s_server.ResetShellWindows();
        s_server.Uninstall();
        ExplorerImage::UseWines();
    }
};

[[maybe_unused]] testing::Environment* const s_environment =
    testing::AddGlobalTestEnvironment(new ShellCacheEnvironment);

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

using RefreshShellViewTest = ShellCacheTest;
using FindShellDefViewTest = ShellCacheTest;
using ClearThumbnailCacheTest = ShellCacheTest;

bool Before8() { return ScenarioVersion() == L"winxp" || ScenarioVersion() == L"vista" || ScenarioVersion() == L"win7"; }
bool Is8Point0() { return ScenarioVersion() == L"win8"; }
bool From8Point1() { return ScenarioVersion() == L"win81" || ScenarioVersion() == L"win10"; }
} // namespace

TEST_F(FindShellDefViewTest, LooksAtAllChildrenBeforeGoingDown)
{
    // parent: [first (its child: a view), second (a view)], in z-order.
    const UniqueHWnd parent(MakeWindow(L"GlintPaneTestWindow", nullptr));
    const HWND first = MakeWindow(L"GlintPaneTestWindow", parent.Get());
    const HWND grandchildView = MakeWindow(L"SHELLDLL_DefView", first);
    const HWND second = MakeWindow(L"SHELLDLL_DefView", parent.Get());
    SetWindowPos(first, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ASSERT_EQ(GetTopWindow(parent.Get()), first);
    EXPECT_EQ(FindShellDefView(parent.Get()), second);
    // Without a view among the children, the first child's subtree is searched first.
    DestroyWindow(second);
    const HWND other = MakeWindow(L"GlintPaneTestWindow", parent.Get());
    MakeWindow(L"SHELLDLL_DefView", other);
    SetWindowPos(first, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(FindShellDefView(parent.Get()), grandchildView);
    EXPECT_EQ(FindShellDefView(grandchildView), nullptr);
}

TEST_F(RefreshShellViewTest, NotifiesAndPressesF5InTheView)
{
    OpenShellView();
    RefreshShellView();
    ASSERT_TRUE(PumpUntil([] { return s_seen.keys.size() >= 2 && s_seen.associationChanges >= 1; }, 5000));
    ASSERT_EQ(s_seen.keys.size(), 2u);
    EXPECT_EQ(s_seen.keys[0].hwnd, m_view);
    EXPECT_EQ(s_seen.keys[0].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(s_seen.keys[0].wParam, static_cast<WPARAM>(VK_F5));
    EXPECT_EQ(s_seen.keys[0].lParam, 0x003F0001);
    EXPECT_EQ(s_seen.keys[1].message, static_cast<UINT>(WM_KEYUP));
    EXPECT_EQ(static_cast<DWORD>(s_seen.keys[1].lParam), 0xC03F0001u);
    EXPECT_EQ(s_seen.associationChanges, 1);
}

TEST_F(RefreshShellViewTest, WithoutViewOnlyNotifies)
{
    RefreshShellView();
    EXPECT_TRUE(PumpUntil([] { return s_seen.associationChanges >= 1; }, 5000));
    EXPECT_TRUE(s_seen.keys.empty());
}

TEST_F(ClearThumbnailCacheTest, NothingChosenOnlyLogs)
{
    ClearThumbnailCache(false, false);
    PumpUntil({}, 500);
    const std::vector<std::wstring> lines = m_log->Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].ends_with(L") ClearThumbnailCache\n")) << Utf8(lines[0]);
    EXPECT_TRUE(ReadToolRun(L"cleanmgr.exe").commandLine.empty());
    EXPECT_EQ(s_seen.associationChanges, 0);
}

TEST_F(ClearThumbnailCacheTest, DiskCleanupRunsOnItsThreadAndRefreshesWhenItEnds)
{
    OpenShellView();
    SetEnvironmentVariableW(L"GLINT_TOOL_RUN_MS", L"1500");
    ClearThumbnailCache(true, false);
    EXPECT_EQ(ReadToolRun(L"cleanmgr.exe").ended, 0u) << "the caller waited for Disk Cleanup";

    ASSERT_TRUE(PumpUntil([] { return F5Presses() == 1; }, 20000));
    const ToolRun run = ReadToolRun(L"cleanmgr.exe");
    EXPECT_NE(run.commandLine.find(" /sagerun:1337"), std::string::npos) << run.commandLine;
    EXPECT_NE(run.ended, 0u);
    EXPECT_GE(s_seen.keys[0].time, run.ended) << "refreshed before Disk Cleanup ended";
    EXPECT_TRUE(PumpUntil([] { return s_seen.associationChanges == 1; }, 2000));
}

TEST_F(ClearThumbnailCacheTest, IconCacheResetByVersion)
{
    OpenShellView();
    const std::wstring oneFile = Expand(ScenarioVersion() == L"winxp"
                                            ? L"%APPDATA%\\..\\Local Settings\\Application Data\\IconCache.db"
                                            : L"%LOCALAPPDATA%\\IconCache.db");
    const std::wstring folder = Expand(L"%LOCALAPPDATA%\\Microsoft\\Windows\\Explorer\\");
    MakeFile(oneFile);
    MakeFile(folder + L"iconcache_16.db");
    MakeFile(folder + L"iconcache_idx.db");
    MakeFile(folder + L"thumbcache_32.db");
    StandIn explorer = StartExplorer();
    const RECT place = {120, 140, 420, 340};
    const std::wstring shown = WindowsFolder();
    s_server.OpenFolderWindow(shown.c_str(), &place, 0);

    ClearThumbnailCache(false, true);

    if (From8Point1())
    {
        ASSERT_TRUE(PumpUntil([] { return F5Presses() == 1; }, 20000)) << "no refresh after the tool";
        EXPECT_NE(ReadToolRun(L"ie4uinit.exe").commandLine.find(" -show"), std::string::npos);
        EXPECT_TRUE(Exists(oneFile) && Exists(folder + L"iconcache_16.db")) << "a cache file was touched";
        EXPECT_FALSE(HasExited(explorer.Get(), 0)) << "Explorer was ended";
        EXPECT_EQ(s_server.FolderWindowCount(), 1);
    }
    else if (Before8())
    {
        EXPECT_FALSE(Exists(oneFile));
        EXPECT_TRUE(Exists(folder + L"iconcache_16.db"));
        EXPECT_TRUE(PumpUntil([] { return F5Presses() == 1 && s_seen.associationChanges == 1; }, 5000));
        EXPECT_FALSE(HasExited(explorer.Get(), 0)) << "Explorer was ended";
        EXPECT_TRUE(ReadToolRun(L"ie4uinit.exe").commandLine.empty());
    }
    else
    {
        EXPECT_FALSE(Exists(folder + L"iconcache_16.db"));
        EXPECT_FALSE(Exists(folder + L"iconcache_idx.db"));
        EXPECT_TRUE(Exists(folder + L"thumbcache_32.db"));
        EXPECT_TRUE(Exists(oneFile));
        EXPECT_TRUE(HasExited(explorer.Get(), 0)) << "Explorer was not shut down";
        StandIn restarted = WaitForStartedExplorer();
        EXPECT_TRUE(restarted) << "Explorer was not restarted";
        const std::vector<HWND> reopened = s_server.Windows();
        ASSERT_EQ(reopened.size(), 1u);
        RECT now = {};
        GetWindowRect(reopened[0], &now);
        EXPECT_TRUE(EqualRect(&now, &place));
        EXPECT_TRUE(ReadToolRun(L"ie4uinit.exe").commandLine.empty());
    }
    DeleteFileW(oneFile.c_str());
}

TEST_F(ClearThumbnailCacheTest, MissingCacheFilesChangeNothing)
{
    OpenShellView();
    const std::wstring folder = Expand(L"%LOCALAPPDATA%\\Microsoft\\Windows\\Explorer");
    SHFILEOPSTRUCTW remove = {};
    const std::wstring from = folder + L'\0';
    remove.wFunc = FO_DELETE;
    remove.pFrom = from.c_str();
    remove.fFlags = FOF_NO_UI;
    SHFileOperationW(&remove);
    DeleteFileW(Expand(L"%LOCALAPPDATA%\\IconCache.db").c_str());
    StandIn explorer = StartExplorer();

    ClearThumbnailCache(false, true);

    if (Is8Point0())
    {
        EXPECT_TRUE(HasExited(explorer.Get(), 0));
        StandIn restarted = WaitForStartedExplorer();
        EXPECT_TRUE(restarted) << "Explorer was not restarted";
    }
    else
    {
        EXPECT_TRUE(PumpUntil([] { return F5Presses() == 1; }, 20000));
    }
    EXPECT_FALSE(Exists(folder));
}

TEST_F(ClearThumbnailCacheTest, PathsLongerThanMaxPathAreNotCutAndUsed)
{
    // The expansion would not fit: nothing is deleted, a cut-off path least of all.
    const std::wstring local = Expand(L"%LOCALAPPDATA%");
    const std::wstring longLocal = local + L"\\" + std::wstring(250, L'x');
    SetEnvironmentVariableW(L"LOCALAPPDATA", longLocal.c_str());
    OpenShellView();
    StandIn explorer = StartExplorer();

    ClearThumbnailCache(false, true);

    SetEnvironmentVariableW(L"LOCALAPPDATA", local.c_str());
    if (Is8Point0())
    {
        StandIn restarted = WaitForStartedExplorer();
        EXPECT_TRUE(restarted) << "Explorer was not restarted";
    }
    else
    {
        EXPECT_TRUE(PumpUntil([] { return F5Presses() == 1; }, 20000));
    }
}

TEST_F(ClearThumbnailCacheTest, AMissingToolEndsItsThreadWithoutRefresh)
{
    OpenShellView();
    RemoveTool(L"ie4uinit.exe");
    RemoveTool(L"cleanmgr.exe");
    const DWORD start = GetTickCount();
    ClearThumbnailCache(true, From8Point1());
    EXPECT_LT(GetTickCount() - start, 5000u) << "the caller waited for a tool";
    // Disk Cleanup is started without SEE_MASK_FLAG_NO_UI: Windows says on its
    // worker thread that the file is missing, and that box is all that waits.
    HWND box = nullptr;
    PumpUntil(
        [&box] {
            box = FindWindowW(L"#32770", nullptr);
            DWORD owner = 0;
            GetWindowThreadProcessId(box, &owner);
            return box && owner == GetCurrentProcessId();
        },
        10000);
    ASSERT_TRUE(box) << "no message for the missing Disk Cleanup";
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    PumpUntil({}, 1500);
    EXPECT_EQ(F5Presses(), 0);
    EXPECT_EQ(s_seen.associationChanges, 0);
}
