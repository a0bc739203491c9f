// The shell cache reset in each Windows version's scenario, against the
// recorders, the shell view and notification windows of the shared support,
// and, for Windows 8.0, the Explorer stand-in and the shell windows server.
// Runs in a prefix of its own.
#include "core/Module.h"
#include "core/ProductSettings.h"
#include "core/Strings.h"
#include "resources/Languages.h"
#include "resources/LocalizedStrings.h"
#include "shell/ShellCacheReset.h"
#include "tests/custom_actions/QuestionClicker.h"
#include "tests/resources/ResourceTestSupport.h"
#include "tests/shell/ShellCacheTestSupport.h"

using namespace ShellCacheTesting;

namespace
{
class ShellCacheEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        // The program stands in as the library's module (its manifest gives the
        // library's activation context); the reboot offer's texts come from the
        // product's resource library, found through the shell extension's key.
        g_hModule = GetModuleHandleW(nullptr);
        InitProductSettings();
        RegisterShellExtension(FixturePath(L"x64\\GlintPaneShell.dll"));
        SetLanguage(5);
        // Both classes get RecordingProc, so a key press or notification that reaches a window of
        // either class lands in s_seen. The first one carries the class name of a real shell view,
        // which lets the code under test find the test's window.
        RegisterWindowClass(L"SHELLDLL_DefView");
        RegisterWindowClass(L"GlintPaneTestWindow");
        ASSERT_TRUE(s_server.Install());
        // Explorer is a 64-bit program on 64-bit Windows.
        ASSERT_TRUE(ExplorerImage::UseStandIn(IsWow64()));
        // As in the Explorer tests: "Explorer" then starts the stand-in.
        ASSERT_TRUE(SetCurrentDirectoryW(WindowsFolder().c_str()));
        InstallTool(L"cleanmgr.exe");
        InstallTool(L"ie4uinit.exe");
    }
    void TearDown() override
    {
        // The folder windows are reset while the server is still installed.
        s_server.ResetShellWindows();
        s_server.Uninstall();
        ExplorerImage::UseWines();
        UnregisterShellExtension();
    }
};

// Initialized before main, so the environment is registered by the time the tests run. googletest
// takes ownership of the object and deletes it; the pointer exists only to have something to
// initialize.
[[maybe_unused]] testing::Environment* const s_environment =
    testing::AddGlobalTestEnvironment(new ShellCacheEnvironment);

using RefreshShellViewTest = ShellCacheTest;
using FindShellDefViewTest = ShellCacheTest;
using ClearThumbnailCacheTest = ShellCacheTest;
} // namespace

// The search order matters when several views exist: a view directly below the window wins over a
// deeper one, even if the deeper one comes first in z-order.
TEST_F(FindShellDefViewTest, LooksAtAllChildrenBeforeGoingDown)
{
    // parent: [first (its child: a view), second (a view)], in z-order.
    const UniqueHWnd parent(MakeWindow(L"GlintPaneTestWindow", nullptr));
    const HWND first = MakeWindow(L"GlintPaneTestWindow", parent.Get());
    const HWND grandchildView = MakeWindow(L"SHELLDLL_DefView", first);
    const HWND second = MakeWindow(L"SHELLDLL_DefView", parent.Get());
    // Puts first on top whatever order the creation gave. A depth-first search would then meet
    // grandchildView before second, and the check below would notice.
    SetWindowPos(first, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ASSERT_EQ(GetTopWindow(parent.Get()), first);
    EXPECT_EQ(FindShellDefView(parent.Get()), second);
    // Without a view among the children, the first child's subtree is searched first.
    DestroyWindow(second);
    // Now both children hold a view one level down and neither is a view itself, so only the
    // z-order decides between the two subtrees.
    const HWND other = MakeWindow(L"GlintPaneTestWindow", parent.Get());
    MakeWindow(L"SHELLDLL_DefView", other);
    SetWindowPos(first, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(FindShellDefView(parent.Get()), grandchildView);
    // The window passed in does not count as its own result: this one is a view, but has no
    // children, so nothing is found.
    EXPECT_EQ(FindShellDefView(grandchildView), nullptr);
}

// The refresh has two halves, an association-change notification to the shell and an F5 press and
// release in the view; this checks that each arrives exactly once.
TEST_F(RefreshShellViewTest, NotifiesAndPressesF5InTheView)
{
    OpenShellView();
    RefreshShellView();
    ASSERT_TRUE(PumpUntil([] { return s_seen.keys.size() >= 2 && s_seen.associationChanges >= 1; }, 5000));
    // The wait ends at two or more keys, so that a surplus key fails here with its count instead
    // of running into the timeout.
    ASSERT_EQ(s_seen.keys.size(), 2u);
    EXPECT_EQ(s_seen.keys[0].hwnd, m_view);
    EXPECT_EQ(s_seen.keys[0].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(s_seen.keys[0].wParam, static_cast<WPARAM>(VK_F5));
    // The layout of a genuine key message: repeat count 1 in the low word and scan code 0x3F in
    // bits 16 to 23. The release below adds bits 30 and 31 (key was down, key goes up), 0xC0000000
    // + 0x003F0001 = 0xC03F0001.
    EXPECT_EQ(s_seen.keys[0].lParam, 0x003F0001);
    EXPECT_EQ(s_seen.keys[1].message, static_cast<UINT>(WM_KEYUP));
    // With bit 31 set the 32-bit LPARAM is negative; the cast makes both sides unsigned.
    EXPECT_EQ(static_cast<DWORD>(s_seen.keys[1].lParam), 0xC03F0001u);
    EXPECT_EQ(s_seen.associationChanges, 1);
}

TEST_F(RefreshShellViewTest, WithoutViewOnlyNotifies)
{
    // No OpenShellView before this, so the test offers no view to press F5 in; the notification
    // must not depend on finding one.
    RefreshShellView();
    EXPECT_TRUE(PumpUntil([] { return s_seen.associationChanges >= 1; }, 5000));
    EXPECT_TRUE(s_seen.keys.empty());
}

TEST_F(ClearThumbnailCacheTest, NothingChosenOnlyLogs)
{
    ClearThumbnailCache(false, false);
    // An empty condition never reports done, so this dispatches messages for the full 500 ms and
    // gives an unwanted tool or refresh time to show up.
    PumpUntil({}, 500);
    const std::vector<std::wstring> lines = m_log->Lines();
    ASSERT_EQ(lines.size(), 1u);
    // Only the end of the line is compared, as what stands before the bracket is not fixed here.
    EXPECT_TRUE(lines[0].ends_with(L") ClearThumbnailCache\n")) << Utf8(lines[0]);
    EXPECT_TRUE(ReadToolRun(L"cleanmgr.exe").commandLine.empty());
    EXPECT_EQ(s_seen.associationChanges, 0);
}

TEST_F(ClearThumbnailCacheTest, DiskCleanupRunsOnItsThreadAndRefreshesWhenItEnds)
{
    OpenShellView();
    // Handed to the recorder through the inherited environment, to keep it running long enough to
    // tell a caller that waits from one that does not. SetUp puts it back to 0 for the next test.
    SetEnvironmentVariableW(L"GLINT_TOOL_RUN_MS", L"1500");
    ClearThumbnailCache(true, false);
    // An end of 0 covers both a tool that still runs and one whose thread has not started it yet;
    // either is fine, as long as the call has returned first.
    EXPECT_EQ(ReadToolRun(L"cleanmgr.exe").ended, 0u) << "the caller waited for Disk Cleanup";

    ASSERT_TRUE(PumpUntil([] { return F5Presses() == 1; }, 20000));
    const ToolRun run = ReadToolRun(L"cleanmgr.exe");
    EXPECT_NE(run.commandLine.find(" /sagerun:1337"), std::string::npos) << run.commandLine;
    EXPECT_NE(run.ended, 0u);
    // RecordingProc stamps each key with GetTickCount, which counts for the whole system, so it
    // can be compared with the tick in the recorder's log.
    EXPECT_GE(s_seen.keys[0].time, run.ended) << "refreshed before Disk Cleanup ended";
    EXPECT_TRUE(PumpUntil([] { return s_seen.associationChanges == 1; }, 2000));
}

// Exactly one of the two recorders may run: the native one wherever it exists, the redirected one
// only as a fallback.
TEST_F(ClearThumbnailCacheTest, On64BitWindowsTheNativeToolRunsAndTheRedirectedOneOnlyWithout)
{
    if (!IsWow64())
        GTEST_SKIP() << "32-bit Windows has one system folder";
    OpenShellView();
    // The number of tools is also the number of refreshes to expect: one on Windows 8.0 and
    // before, two from 8.1 on, where the icon cache is reset by a tool as well.
    std::vector<const wchar_t*> tools = {L"cleanmgr.exe"};
    if (From8Point1())
        tools.push_back(L"ie4uinit.exe");
    struct Case
    {
        const char* what;
        bool native; // besides the 32-bit one, which is always there
    };
    const Case cases[] = {{"a native and a 32-bit tool", true}, {"only a 32-bit tool", false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Clears the F5 presses of the case before; otherwise the wait below could be satisfied by
        // old ones.
        s_seen = {};
        for (const wchar_t* tool : tools)
        {
            // This deletes the logs in both places too, so a command line read further down stems
            // from this case.
            RemoveTool(tool);
            AddTool(tool, ToolPlace::Redirected);
            if (c.native)
                AddTool(tool, ToolPlace::Native);
        }
        // The icon cache is included only from 8.1 on. Before that its reset runs no tool and
        // would add effects of its own to the count of refreshes.
        ClearThumbnailCache(true, From8Point1());
        // Each tool's thread refreshes once its tool has ended.
        ASSERT_TRUE(PumpUntil([&tools] { return F5Presses() == static_cast<int>(tools.size()); }, 20000));
        for (const wchar_t* tool : tools)
        {
            const ToolRun native = ReadToolRun(tool, ToolPlace::Native);
            const ToolRun redirected = ReadToolRun(tool, ToolPlace::Redirected);
            // With a native tool present, the native log must have a start line and the redirected
            // one none; with only the 32-bit tool it is the other way round.
            EXPECT_EQ(!native.commandLine.empty(), c.native) << Utf8(tool) << ": " << native.commandLine;
            EXPECT_EQ(!redirected.commandLine.empty(), !c.native) << Utf8(tool) << ": " << redirected.commandLine;
        }
    }
}

// Three ways to reset the icon cache: from 8.1 on a tool does it and no file is touched, before 8
// the single IconCache.db is deleted, and on 8.0 the iconcache files in the Explorer folder go
// while Explorer is restarted.
TEST_F(ClearThumbnailCacheTest, IconCacheResetByVersion)
{
    OpenShellView();
    // Windows XP does not define LOCALAPPDATA, so the path is reached from APPDATA there.
    const std::wstring oneFile = Expand(ScenarioVersion() == L"winxp"
                                            ? L"%APPDATA%\\..\\Local Settings\\Application Data\\IconCache.db"
                                            : L"%LOCALAPPDATA%\\IconCache.db");
    const std::wstring folder = Expand(L"%LOCALAPPDATA%\\Microsoft\\Windows\\Explorer\\");
    // The files of both layouts are made in every scenario, so each branch can also check that the
    // files it has no business with stay.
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
        // Checked without pumping first: the deletion has to be finished when the call returns.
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
        // A thumbnail cache in the same folder must survive, which catches a file pattern that is
        // too wide.
        EXPECT_TRUE(Exists(folder + L"thumbcache_32.db"));
        EXPECT_TRUE(Exists(oneFile));
        ExpectShutDownUnless64Bit(explorer);
        EXPECT_TRUE(RestartedWithTheWindowAt(place));
        StandIn restarted = WaitForStartedExplorer();
        EXPECT_TRUE(ReadToolRun(L"ie4uinit.exe").commandLine.empty());
    }
    // Only the versions before 8 delete this file themselves; elsewhere it would be left for the
    // next test.
    DeleteFileW(oneFile.c_str());
}

// Without any cache file the steps around the deletion still take place: the restart of Explorer
// on 8.0, the refresh elsewhere.
TEST_F(ClearThumbnailCacheTest, MissingCacheFilesChangeNothing)
{
    OpenShellView();
    const std::wstring folder = Expand(L"%LOCALAPPDATA%\\Microsoft\\Windows\\Explorer");
    SHFILEOPSTRUCTW remove = {};
    // pFrom is a list that ends with an empty string, so it needs two terminators: the one
    // appended here and the one of c_str.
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
        ExpectShutDownUnless64Bit(explorer);
        EXPECT_TRUE(Restarted()) << "Explorer was not restarted";
        StandIn restarted = WaitForStartedExplorer();
    }
    else
    {
        EXPECT_TRUE(PumpUntil([] { return F5Presses() == 1; }, 20000));
    }
    // The reset must not create the folder it looks in.
    EXPECT_FALSE(Exists(folder));
}

TEST_F(ClearThumbnailCacheTest, PathsLongerThanMaxPathAreNotCutAndUsed)
{
    // The expansion would not fit: nothing is deleted, a file at the path that
    // the cut-off expansion names least of all.
    const wchar_t* const variable = ScenarioVersion() == L"winxp" ? L"APPDATA" : L"LOCALAPPDATA";
    const std::wstring saved = Expand((L"%" + std::wstring(variable) + L"%").c_str());
    // The added part alone has 251 characters, and even the shortest path built on it, with
    // \IconCache.db, adds 13 more: 264, beyond MAX_PATH (260) however short the saved value is.
    SetEnvironmentVariableW(variable, (saved + L"\\" + std::wstring(250, L'x')).c_str());
    const std::wstring bait =
        ScenarioVersion() == L"winxp" ? CutOffExpansion(L"%APPDATA%\\..\\Local Settings\\Application Data\\IconCache.db")
        : Before8()                   ? CutOffExpansion(L"%LOCALAPPDATA%\\IconCache.db")
                                      : CutOffExpansion(L"%LOCALAPPDATA%\\Microsoft\\Windows\\Explorer\\") + L"iconcache_16.db";
    // The bait lies where code that ignores the failed expansion would delete, so its survival
    // shows that the cut-off path was not used.
    MakeFile(bait);
    ASSERT_TRUE(Exists(bait)) << Utf8(bait);
    OpenShellView();
    StandIn explorer = StartExplorer();

    {
        // A file at the cut-off path that cannot be deleted would bring it.
        QuestionClicker offer(GetResourceString(135), GetResourceString(7));
        ClearThumbnailCache(false, true);
        EXPECT_FALSE(offer.Answered()) << "a reboot was offered for the file at the cut-off path";
    }

    // The variable belongs to the whole process and would otherwise reach later tests and the
    // programs they start.
    SetEnvironmentVariableW(variable, saved.c_str());
    EXPECT_TRUE(Exists(bait)) << "the file at the cut-off path was deleted";
    // A path that cannot be used skips the deletion only; Explorer is still restarted, or the view
    // refreshed.
    if (Is8Point0())
    {
        EXPECT_TRUE(Restarted()) << "Explorer was not restarted";
        StandIn restarted = WaitForStartedExplorer();
    }
    else
    {
        EXPECT_TRUE(PumpUntil([] { return F5Presses() == 1; }, 20000));
    }
    DeleteFileW(bait.c_str());
}

TEST_F(ClearThumbnailCacheTest, AMissingToolEndsItsThreadWithoutRefresh)
{
    OpenShellView();
    RemoveTool(L"ie4uinit.exe");
    RemoveTool(L"cleanmgr.exe");
    const DWORD start = GetTickCount();
    ClearThumbnailCache(true, From8Point1());
    // The unsigned difference stays right even if the tick counter wraps between the two calls.
    EXPECT_LT(GetTickCount() - start, 5000u) << "the caller waited for a tool";
    // Disk Cleanup is started without SEE_MASK_FLAG_NO_UI: Windows says on its
    // worker thread that the file is missing, and that box is all that waits.
    HWND box = nullptr;
    PumpUntil(
        [&box] {
            // FindWindowW looks at the dialogs of every process, hence the check of the owner:
            // only a box of this process can be the one about the missing tool.
            box = FindWindowW(L"#32770", nullptr);
            DWORD owner = 0;
            GetWindowThreadProcessId(box, &owner);
            return box && owner == GetCurrentProcessId();
        },
        10000);
    ASSERT_TRUE(box) << "no message for the missing Disk Cleanup";
    // Posted, as the box belongs to another thread; IDOK closes it and lets the worker go on to
    // its end.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    // Runs the full time, so that a refresh sent by mistake after the box has closed would be
    // seen.
    PumpUntil({}, 1500);
    EXPECT_EQ(F5Presses(), 0);
    EXPECT_EQ(s_seen.associationChanges, 0);
}


TEST_F(ClearThumbnailCacheTest, AFileThatStaysBringsTheRebootOfferAndNoRestartsExplorer)
{
    if (!Is8Point0())
        GTEST_SKIP() << "Windows 8.0 only";
    const std::wstring folder = Expand(L"%LOCALAPPDATA%\\Microsoft\\Windows\\Explorer\\");
    // One file can be deleted and the other cannot: a file that stays must not keep the rest from
    // being deleted.
    MakeFile(folder + L"iconcache_16.db");
    MakeFile(folder + L"iconcache_32.db");
    // Held open without FILE_SHARE_DELETE, as Explorer holds its cache.
    const UniqueHandle held(CreateFileW((folder + L"iconcache_32.db").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                        nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held.Get() != INVALID_HANDLE_VALUE);
    StandIn explorer = StartExplorer();
    const RECT place = {60, 80, 360, 280};
    const std::wstring shown = WindowsFolder();
    s_server.OpenFolderWindow(shown.c_str(), &place, 0);

    {
        // Set up before the call, since the question comes up while ClearThumbnailCache runs and
        // has to be answered from outside.
        QuestionClicker clicker(GetResourceString(135), GetResourceString(7));
        ClearThumbnailCache(false, true);
        EXPECT_TRUE(clicker.Answered()) << "no reboot offer";
        // Both answers must be offered, in this order, and no further button.
        EXPECT_EQ(clicker.Captions(), (std::vector<std::wstring>{GetResourceString(6), GetResourceString(7)}));
    }

    EXPECT_FALSE(Exists(folder + L"iconcache_16.db"));
    EXPECT_TRUE(Exists(folder + L"iconcache_32.db"));
    // Scheduled before the question: declined, it goes at whatever start comes next.
    EXPECT_NE(PendingDeletions().find(L"iconcache_32.db"), std::wstring::npos) << Utf8(PendingDeletions());
    ExpectShutDownUnless64Bit(explorer);
    EXPECT_TRUE(RestartedWithTheWindowAt(place)) << "after No";
    StandIn restarted = WaitForStartedExplorer();
    // Removes the whole value; an entry left here would be found by the next test that searches
    // PendingDeletions.
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager",
                       L"PendingFileRenameOperations");
}

TEST_F(ClearThumbnailCacheTest, AFileThatCannotBeScheduledForDeletionBringsNoRebootOffer)
{
    if (!Is8Point0())
        GTEST_SKIP() << "Windows 8.0 only";
    const std::wstring file = Expand(L"%LOCALAPPDATA%\\Microsoft\\Windows\\Explorer\\iconcache_32.db");
    MakeFile(file);
    const UniqueHandle held(
        CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held.Get() != INVALID_HANDLE_VALUE);
    StandIn explorer = StartExplorer();
    const RECT place = {60, 80, 360, 280};
    s_server.OpenFolderWindow(WindowsFolder().c_str(), &place, 0);

    // Starts as the opposite of the expected result, so the check below can pass only through the
    // value returned.
    bool reboot = true;
    {
        // As for a user without administrator rights, or an administrator's
        // filtered token: the deletion at the next start cannot be scheduled.
        const ReadOnlySessionManager readOnly;
        // If the key could not be made read-only, the scheduling might succeed and the test would
        // prove nothing.
        ASSERT_TRUE(readOnly);
        // Would accept the reboot if it were offered, so a wrong offer would show both in Answered
        // and in the returned value.
        QuestionClicker clicker(GetResourceString(135), GetResourceString(6));
        reboot = ClearThumbnailCache(false, true);
        EXPECT_FALSE(clicker.Answered()) << "a reboot was offered that deletes nothing";
    }

    EXPECT_FALSE(reboot) << "a reboot that deletes nothing was left to the caller";
    EXPECT_TRUE(Exists(file));
    EXPECT_EQ(PendingDeletions().find(L"iconcache_32.db"), std::wstring::npos) << Utf8(PendingDeletions());
    int notScheduled = 0;
    // Each matching line adds 1, so the file must be reported once: neither silently passed over
    // nor logged repeatedly.
    for (const std::wstring& line : m_log->Lines())
        notScheduled += line.find(L"Cannot schedule " + file + L" for deletion") != std::wstring::npos;
    EXPECT_EQ(notScheduled, 1) << "the file that could not be scheduled was not logged";
    ExpectShutDownUnless64Bit(explorer);
    EXPECT_TRUE(RestartedWithTheWindowAt(place));
    StandIn restarted = WaitForStartedExplorer();
}

TEST_F(ClearThumbnailCacheTest, SixtyFourBitExplorerRunsOnAndTheCacheFileItHoldsBringsTheRebootOffer)
{
    if (!Is8Point0() || !IsWow64())
        GTEST_SKIP() << "64-bit Windows 8.0 only";
    const std::wstring held = Expand(L"%LOCALAPPDATA%\\Microsoft\\Windows\\Explorer\\iconcache_16.db");
    MakeFile(held);
    StandIn explorer = StartExplorer(L"/hold-icon-cache");
    const RECT place = {60, 80, 360, 280};
    s_server.OpenFolderWindow(WindowsFolder().c_str(), &place, 0);

    bool reboot = false;
    {
        QuestionClicker clicker(GetResourceString(135), GetResourceString(6));
        reboot = ClearThumbnailCache(false, true);
        EXPECT_TRUE(clicker.Answered()) << "no reboot offer";
    }

    // With Yes chosen the call only reports the wish for a reboot; carrying it out is up to the
    // caller.
    EXPECT_TRUE(reboot) << "the reboot was not left to the caller";
    EXPECT_FALSE(HasExited(explorer.Get(), 0)) << "a 64-bit Explorer was ended";
    EXPECT_EQ(CountEvents(ReadExplorerLog(GetProcessId(explorer.Get())), "WM_ENDSESSION"), 0);
    EXPECT_TRUE(Exists(held));
    EXPECT_NE(PendingDeletions().find(L"iconcache_16.db"), std::wstring::npos) << Utf8(PendingDeletions());
    // Explorer is started all the same, with the folder window where it was.
    EXPECT_TRUE(RestartedWithTheWindowAt(place));
    StandIn restarted = WaitForStartedExplorer();

    TerminateProcess(explorer.Get(), 0);
    HasExited(explorer.Get());
    DeleteFileW(held.c_str());
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager",
                       L"PendingFileRenameOperations");
}
