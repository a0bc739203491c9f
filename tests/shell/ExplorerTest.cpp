// Explorer shutdown and restart against the Explorer stand-in at the prefix's
// C:\windows\explorer.exe and the shell windows server fixture, whose folder
// windows are real top-level windows showing real folders. Runs in a prefix
// of its own: it replaces the prefix's explorer.exe and its shell window.
#include "core/Strings.h"
#include "core/Wow64.h"
#include "shell/Explorer.h"
#include "shell/ShellWindowWalk.h"
#include "tests/core/TestLogSink.h"
#include "tests/shell/ShellTestSupport.h"
#include "tests/shell/TaskMemorySpy.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <thread>

namespace
{
TaskMemorySpy s_spy;
ShellWindowsServer s_server;

class ExplorerEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        // FindExplorerWindow and RestartExplorer use the caller's apartment.
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        ASSERT_TRUE(s_spy.Register());
        ASSERT_TRUE(s_server.Install()) << "ShellWindowsServer.dll not found or not registered";
        ASSERT_TRUE(ExplorerImage::UseStandIn());
        // Wine's search for "Explorer" puts system32, which holds Wine's own
        // explorer.exe, before the Windows directory; from here the stand-in
        // is what starts, as the Windows directory's Explorer does on Windows.
        ASSERT_TRUE(SetCurrentDirectoryW(WindowsFolder().c_str()));
    }
    void TearDown() override
    {
        s_server.ResetShellWindows();
        s_server.Uninstall();
        ExplorerImage::UseWines();
    }
};

[[maybe_unused]] testing::Environment* const s_environment =
    testing::AddGlobalTestEnvironment(new ExplorerEnvironment);

std::wstring TestFolder(const wchar_t* name)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"GlintPane " + name;
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

RECT Rect(int left, int top, int width, int height) { return RECT{left, top, left + width, top + height}; }

RECT WindowRect(HWND window)
{
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Describe(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// The top-level windows of a process, Wine's hidden IME window among them:
// each is asked to end and has WM_QUIT posted to its thread.
// The WM_QUIT messages that came half a second or more after the stand-in
// was asked to end: those of a pass's thread search, not of the window walk.
int LateQuits(const std::vector<ExplorerEvent>& events)
{
    DWORD asked = 0;
    int late = 0;
    for (const ExplorerEvent& e : events)
    {
        if (e.event == "WM_ENDSESSION" && asked == 0)
            asked = e.tick;
        if (e.event == "WM_QUIT" && asked != 0 && e.tick - asked >= 400)
            ++late;
    }
    return late;
}

// The log lines that report the step's text.
int Reports(const std::vector<std::wstring>& lines, const std::wstring& step)
{
    int count = 0;
    for (const std::wstring& line : lines)
        count += line.find(L"VERIFY failed: ") != std::wstring::npos &&
                 line.find(L" : " + step + L" => ") != std::wstring::npos;
    return count;
}

class ExplorerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        s_server.ResetShellWindows();
        ClearExplorerLog();
        m_folderA = TestFolder(L"A");
        m_folderB = TestFolder(L"B");
    }
    void TearDown() override
    {
        EXPECT_EQ(s_server.LiveObjects(), 0) << "the walk left objects of the collection unreleased";
    }

    HWND Open(const std::wstring& folder, const RECT& rect, int failingStep = 0)
    {
        return s_server.OpenFolderWindow(folder.c_str(), &rect, failingStep);
    }

    static bool Closes(HWND window) { return WaitUntil([window] { return !IsWindow(window); }, 5000); }

    InstalledLogSink m_log;
    std::wstring m_folderA;
    std::wstring m_folderB;
};

using CloseExplorerWindowsTest = ExplorerTest;
using FindExplorerWindowTest = ExplorerTest;
using ShutdownExplorerTest = ExplorerTest;
using RestartExplorerTest = ExplorerTest;
using ExplorerProcessTest = ExplorerTest;
} // namespace

TEST_F(CloseExplorerWindowsTest, RecordsAndClosesEachFolderWindow)
{
    const RECT placeA = Rect(100, 120, 300, 200);
    const RECT placeB = Rect(450, 80, 260, 240);
    const HWND a = Open(m_folderA, placeA);
    s_server.AddEmptyItem();
    s_server.AddDesktopWindowItem(m_folderB.c_str());
    const HWND b = Open(m_folderB, placeB);
    ASSERT_TRUE(a && b);

    ExplorerWindowList windows;
    CloseExplorerWindows(&windows);

    ASSERT_EQ(windows.size(), 2u);
    EXPECT_STREQ(windows[0].parsingName.Get(), m_folderA.c_str());
    EXPECT_STREQ(windows[1].parsingName.Get(), m_folderB.c_str());
    EXPECT_TRUE(SameRect(windows[0].placement.rcNormalPosition, placeA))
        << Describe(windows[0].placement.rcNormalPosition);
    EXPECT_TRUE(SameRect(windows[1].placement.rcNormalPosition, placeB));
    const std::vector<void*> folders = s_server.Folders();
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(static_cast<void*>(windows[0].pidlFolder.Get()), folders[0]);
    EXPECT_EQ(static_cast<void*>(windows[1].pidlFolder.Get()), folders[1]);
    EXPECT_TRUE(Closes(a));
    EXPECT_TRUE(Closes(b));
    EXPECT_TRUE(m_log->Lines().empty());
}

TEST_F(CloseExplorerWindowsTest, WithoutListClosesEveryWindowAndRecordsNone)
{
    const HWND a = Open(m_folderA, Rect(10, 10, 200, 100));
    const HWND b = Open(m_folderB, Rect(30, 30, 200, 100));
    CloseExplorerWindows(nullptr);
    EXPECT_TRUE(Closes(a));
    EXPECT_TRUE(Closes(b));
    EXPECT_TRUE(s_server.Folders().empty()) << "the folders were read without a list";
}

TEST_F(CloseExplorerWindowsTest, EachFailingStepIsReportedAndSkipsItsWindow)
{
    struct Case
    {
        int step;
        const wchar_t* report;
        bool closed; // the window whose step fails
    };
    const Case cases[] = {
        {2, L"psw.CoCreateInstance(CLSID_ShellWindows, NULL, CLSCTX_ALL)", false},
        {3, L"psw->get_Count(&count)", false},
        {5, L"pdisp->QueryInterface(&pwba)", false},
        {6, L"pwba->get_HWND((LONG_PTR*)&hwndWBA)", false},
        {7, L"pwba.QueryInterface(&psp)", true},
        {8, L"psp->QueryService(SID_STopLevelBrowser, &psb)", true},
        {9, L"psb->QueryActiveShellView(&psv)", true},
        {10, L"psv->QueryInterface(&pfv)", true},
        {11, L"pfv->GetFolder(IID_IPersistFolder2, (void**)&ppf2)", true},
        {12, L"ppf2->GetCurFolder(&window.pidlFolder)", true},
        {13, L"pfv->GetFolder(IID_IShellFolder, (void**)&shellFolder)", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("step " + std::to_string(c.step));
        s_server.ResetShellWindows();
        const bool wholeWalk = c.step <= 3;
        if (wholeWalk)
            s_server.SetCollectionFailure(c.step);
        const HWND failing = Open(m_folderA, Rect(10, 10, 200, 100), wholeWalk ? 0 : c.step);
        const HWND healthy = Open(m_folderB, Rect(40, 40, 200, 100));
        const size_t linesBefore = m_log->Lines().size();
        s_spy.Start();

        ExplorerWindowList windows;
        CloseExplorerWindows(&windows);

        const std::vector<std::wstring> all = m_log->Lines();
        const std::vector<std::wstring> lines(all.begin() + linesBefore, all.end());
        EXPECT_EQ(Reports(lines, c.report), 1) << Utf8(lines.empty() ? L"(no report)" : lines[0]);
        EXPECT_EQ(lines.size(), 1u);
        if (wholeWalk)
        {
            EXPECT_TRUE(windows.empty());
            Sleep(200);
            EXPECT_TRUE(IsWindow(failing) && IsWindow(healthy)) << "a window was closed after a failed walk";
            continue;
        }
        ASSERT_EQ(windows.size(), 1u);
        EXPECT_STREQ(windows[0].parsingName.Get(), m_folderB.c_str());
        EXPECT_TRUE(Closes(healthy));
        if (c.closed)
        {
            EXPECT_TRUE(Closes(failing));
        }
        else
        {
            EXPECT_TRUE(IsWindow(failing)) << "a window whose handle was not read was closed";
        }
        // An item id list read before a later step failed is freed once, at
        // once (its address may serve the next window's list).
        const std::vector<void*> folders = s_server.Folders();
        ASSERT_FALSE(folders.empty());
        void* const recorded = folders.back();
        EXPECT_EQ(recorded, static_cast<void*>(windows[0].pidlFolder.Get()));
        const int recordedOccurrence = folders.size() == 2 && folders[0] == recorded ? 2 : 1;
        EXPECT_EQ(s_spy.FreesOfHandedOut(recorded, recordedOccurrence), 0) << "a recorded item id list was freed";
        if (c.step == 13)
        {
            ASSERT_EQ(folders.size(), 2u);
            EXPECT_EQ(s_spy.FreesOfHandedOut(folders[0]), 1);
        }
    }
}

TEST_F(CloseExplorerWindowsTest, AHungExplorerHoldsTheWalkButNotTheCaller)
{
    const HWND window = Open(m_folderA, Rect(10, 10, 200, 100));
    s_server.SetViewHanging(TRUE);
    // The hung calls are released in any case, so that a walk that waits for
    // them without a bound ends too, late.
    const UniqueHandle finished(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::thread releaser([&finished] {
        WaitForSingleObject(finished.Get(), kStandInWaitMilliseconds);
        s_server.SetViewHanging(FALSE);
    });

    ExplorerWindowList windows;
    CloseExplorerWindows(&windows);
    EXPECT_EQ(s_server.HungCalls(), 1) << "closing waited for the hung call";
    HWND found = reinterpret_cast<HWND>(1);
    EXPECT_FALSE(FindExplorerWindow(m_folderA.c_str(), &found));
    EXPECT_EQ(s_server.HungCalls(), 2) << "finding waited for the hung call";

    SetEvent(finished.Get());
    releaser.join();
    EXPECT_TRUE(windows.empty());
    EXPECT_EQ(found, nullptr);
    Sleep(200);
    EXPECT_TRUE(IsWindow(window)) << "closed after a walk that did not end in time";
    EXPECT_EQ(Reports(m_log->Lines(), L"WaitForWalk(state->done.Get())"), 2);
    // The walks end once released, and release what they took.
    EXPECT_TRUE(WaitUntil([] { return s_server.LiveObjects() == 0; }));
}

TEST_F(CloseExplorerWindowsTest, AWalkThatThrowsIsNotWaitedOutAsAHungExplorer)
{
    EXPECT_TRUE(RunBoundedWalk([] { throw std::bad_alloc(); })) << "the walk's end was taken for a time-out";
    const std::vector<std::wstring> lines = m_log->Lines();
    EXPECT_EQ(Reports(lines, L"WaitForWalk(state->done.Get())"), 0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(L"Exception in WalkThread"), std::wstring::npos) << Utf8(lines[0]);
}

TEST_F(CloseExplorerWindowsTest, AWalkWhoseThreadCannotStartIsNotWaitedFor)
{
    // The walk's thread is started with CTF_INSIST: where no thread can be
    // made (tried with the address space used up), Wine's SHCreateThread runs
    // the walk on the caller instead, and it refuses such a start in no other
    // case. A start that runs nothing at all, after which the walk answers
    // false at once and frees what it made, cannot be brought about here.
    GTEST_SKIP() << "Wine's SHCreateThread refuses no CTF_INSIST start";
}

TEST_F(FindExplorerWindowTest, FindsTheFirstWindowOfTheFolderFoldingOnlyAToZ)
{
    Open(m_folderB, Rect(10, 10, 200, 100));
    const HWND first = Open(m_folderA, Rect(20, 20, 200, 100));
    Open(m_folderA, Rect(30, 30, 200, 100));
    std::wstring otherCase = m_folderA;
    for (wchar_t& c : otherCase)
        c = (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
    s_spy.Start();

    HWND found = reinterpret_cast<HWND>(1);
    EXPECT_TRUE(FindExplorerWindow(otherCase.c_str(), &found));
    EXPECT_EQ(found, first);
    for (void* folder : s_server.Folders())
        EXPECT_EQ(s_spy.FreesOfHandedOut(folder), 1) << "an item id list of the walk was not freed once";

    found = reinterpret_cast<HWND>(1);
    EXPECT_FALSE(FindExplorerWindow((m_folderA + L"x").c_str(), &found));
    EXPECT_EQ(found, nullptr);
    EXPECT_TRUE(m_log->Lines().empty());
}

TEST_F(FindExplorerWindowTest, FailingStepsAreReported)
{
    struct Case
    {
        int step;
        const wchar_t* report;
    };
    const Case cases[] = {
        {3, L"psw->get_Count(&count)"},
        {12, L"ppf2->GetCurFolder(&pidlFolder)"},
        {6, L"pwba->get_HWND((LONG_PTR*)&hWnd)"}, // read only at the match
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("step " + std::to_string(c.step));
        s_server.ResetShellWindows();
        if (c.step == 3)
            s_server.SetCollectionFailure(3);
        Open(m_folderA, Rect(10, 10, 200, 100), c.step == 3 ? 0 : c.step);
        const size_t linesBefore = m_log->Lines().size();
        HWND found = reinterpret_cast<HWND>(1);
        EXPECT_FALSE(FindExplorerWindow(m_folderA.c_str(), &found));
        EXPECT_EQ(found, nullptr);
        const std::vector<std::wstring> all = m_log->Lines();
        EXPECT_EQ(Reports(std::vector<std::wstring>(all.begin() + linesBefore, all.end()), c.report), 1);
    }
}

TEST_F(ExplorerProcessTest, MatchesProcessImageComparesTheExecutablePath)
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring upper = self;
    for (wchar_t& c : upper)
        c = (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
    const UniqueToolhelpSnapshot modules(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, GetCurrentProcessId()));
    ASSERT_TRUE(modules);
    EXPECT_TRUE(MatchesProcessImage(self, modules.Get()));
    EXPECT_TRUE(MatchesProcessImage(upper.c_str(), modules.Get()));
    EXPECT_FALSE(MatchesProcessImage(ExplorerImagePath().c_str(), modules.Get()));
    EXPECT_FALSE(MatchesProcessImage(self, INVALID_HANDLE_VALUE));
}

TEST_F(ExplorerProcessTest, WaitForProcessExitPollsEveryHundredMilliseconds)
{
    StandIn running = StartStandIn(L"ExplorerStandIn.exe");
    ASSERT_TRUE(running);
    const DWORD id = GetProcessId(running.Get());

    DWORD start = GetTickCount();
    EXPECT_FALSE(WaitForProcessExit(id, 99));
    EXPECT_LT(GetTickCount() - start, 100u) << "a wait under 100 ms slept";
    start = GetTickCount();
    EXPECT_FALSE(WaitForProcessExit(id, 300));
    EXPECT_GE(GetTickCount() - start, 290u);

    TerminateProcess(running.Get(), 0);
    ASSERT_TRUE(HasExited(running.Get()));
    EXPECT_TRUE(WaitForProcessExit(id, 0)) << "an ended process";
    EXPECT_TRUE(WaitForProcessExit(0xFFFFFFF0, 0)) << "a process that cannot be opened";
}

TEST_F(ShutdownExplorerTest, WithoutExplorerAnswersTrueAndRestoresTheCursor)
{
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    SetCursor(arrow);
    StandIn elsewhere = StartStandIn(L"ExplorerStandIn.exe"); // not the Windows directory's
    ASSERT_TRUE(elsewhere);
    const HWND window = Open(m_folderA, Rect(10, 10, 200, 100));

    EXPECT_TRUE(ShutdownExplorer(nullptr));
    EXPECT_EQ(GetCursor(), arrow);
    EXPECT_FALSE(HasExited(elsewhere.Get(), 0)) << "an explorer.exe outside the Windows directory was ended";
    EXPECT_TRUE(IsWindow(window)) << "a window was closed without a list";
}

TEST_F(ShutdownExplorerTest, EndsExplorerThroughItsWindowsAndThreads)
{
    StandIn explorer = StartExplorer();
    ASSERT_TRUE(explorer);
    const DWORD id = GetProcessId(explorer.Get());
    const HWND a = Open(m_folderA, Rect(60, 70, 300, 200));

    ExplorerWindowList windows;
    EXPECT_TRUE(ShutdownExplorer(&windows));

    EXPECT_TRUE(HasExited(explorer.Get(), 0));
    // The messages are posted in order, WM_ENDSESSION (wParam FALSE, lParam
    // ENDSESSION_CLOSEAPP) to a window before WM_QUIT to its thread, which ends it.
    const std::vector<ExplorerEvent> events = ReadExplorerLog(id);
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events[1].event, "WM_ENDSESSION");
    EXPECT_EQ(events[1].parameters, "0 1");
    EXPECT_EQ(events[2].event, "WM_QUIT");
    EXPECT_EQ(events[3].event, "end");
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_STREQ(windows[0].parsingName.Get(), m_folderA.c_str());
    EXPECT_TRUE(Closes(a));
}

TEST_F(ShutdownExplorerTest, TerminatesAnExplorerThatIgnoresQuit)
{
    StandIn explorer = StartExplorer(L"/ignore-quit");
    ASSERT_TRUE(explorer);
    const DWORD id = GetProcessId(explorer.Get());
    EXPECT_TRUE(ShutdownExplorer(nullptr));
    EXPECT_TRUE(HasExited(explorer.Get(), 0));
    const std::vector<ExplorerEvent> events = ReadExplorerLog(id);
    // Its two windows were asked to end, WM_QUIT was posted to its thread for
    // each window, and once more by the first pass's thread search.
    EXPECT_EQ(CountEvents(events, "WM_ENDSESSION"), 2);
    EXPECT_GE(CountEvents(events, "WM_QUIT"), 3);
    EXPECT_EQ(LateQuits(events), 1);
    EXPECT_EQ(CountEvents(events, "end"), 0) << "it ended by itself";
}

TEST_F(ShutdownExplorerTest, TwoExplorersEndInPassOrder)
{
    StandIn first = StartExplorer(L"/ignore-quit");
    StandIn second = StartExplorer(L"/ignore-quit");
    ASSERT_TRUE(first && second);
    const DWORD firstId = GetProcessId(first.Get());
    const DWORD secondId = GetProcessId(second.Get());
    // The two are taken in snapshot order, which is not the start order.
    std::atomic<DWORD> firstEnd{0}, secondEnd{0};
    std::thread watchFirst([&] {
        WaitForSingleObject(first.Get(), 60000);
        firstEnd = GetTickCount();
    });
    std::thread watchSecond([&] {
        WaitForSingleObject(second.Get(), 60000);
        secondEnd = GetTickCount();
    });
    EXPECT_TRUE(ShutdownExplorer(nullptr));
    watchFirst.join();
    watchSecond.join();

    const bool firstLeads = firstEnd < secondEnd;
    const DWORD leader = firstLeads ? firstId : secondId;
    const DWORD follower = firstLeads ? secondId : firstId;
    const DWORD gap = firstLeads ? secondEnd - firstEnd : firstEnd - secondEnd;
    // The leader gets its own half second and WM_QUIT; both get up to two
    // seconds before termination, the follower after the leader; the follower
    // is gone before its own turn comes.
    EXPECT_EQ(LateQuits(ReadExplorerLog(leader)), 1);
    EXPECT_EQ(LateQuits(ReadExplorerLog(follower)), 0);
    EXPECT_GE(gap, 1500u) << "the follower was not given its own two seconds";
}

TEST_F(ShutdownExplorerTest, EndsTheProcessItFoundThroughTheHandleOpenedThen)
{
    // Wine gives a freed process id to a new process only much later, so the
    // stand-in shows it another way: from the request to end on, nobody may
    // open it again. A shutdown that opens the process again by its id, which
    // may by then be another process's, cannot end it.
    StandIn explorer = StartExplorer(L"/ignore-quit /refuse-opening");
    ASSERT_TRUE(explorer);
    EXPECT_TRUE(ShutdownExplorer(nullptr));
    EXPECT_TRUE(HasExited(explorer.Get(), 0)) << "the process was opened again by its id";
}

TEST_F(ShutdownExplorerTest, SixtyFourBitExplorerIsNotEnded)
{
    if (!IsWow64())
        GTEST_SKIP() << "64-bit Windows only";
    ASSERT_TRUE(ExplorerImage::UseStandIn(true));
    StandIn explorer = StartExplorer();
    ASSERT_TRUE(explorer);
    const HWND a = Open(m_folderA, Rect(10, 10, 200, 100));

    ExplorerWindowList windows;
    EXPECT_TRUE(ShutdownExplorer(&windows));
    EXPECT_FALSE(HasExited(explorer.Get(), 0)) << "the module snapshot of a 64-bit process cannot be taken";
    EXPECT_EQ(CountEvents(ReadExplorerLog(GetProcessId(explorer.Get())), "WM_ENDSESSION"), 0);
    EXPECT_EQ(windows.size(), 1u);
    EXPECT_TRUE(Closes(a));
    TerminateProcess(explorer.Get(), 0);
    ASSERT_TRUE(HasExited(explorer.Get()));
    EXPECT_TRUE(ExplorerImage::UseStandIn());
}

TEST_F(ShutdownExplorerTest, WorkThatThrowsWhileExplorerIsDownStillRestartsIt)
{
    StandIn explorer = StartExplorer();
    ASSERT_TRUE(explorer);
    const RECT place = Rect(100, 120, 300, 200);
    Open(m_folderA, place);
    bool workedWithExplorerDown = false;

    EXPECT_THROW(WhileExplorerIsDown([&] {
                     workedWithExplorerDown = HasExited(explorer.Get(), 0);
                     throw std::bad_alloc();
                 }),
                 std::bad_alloc);

    EXPECT_TRUE(workedWithExplorerDown);
    EXPECT_TRUE(WaitUntil([] { return CountEvents(ReadExplorerLog(), "start") == 2; }))
        << "Explorer was not restarted";
    StandIn restarted = WaitForStartedExplorer();
    const std::vector<HWND> reopened = s_server.Windows();
    ASSERT_EQ(reopened.size(), 1u);
    EXPECT_TRUE(SameRect(WindowRect(reopened[0]), place)) << Describe(WindowRect(reopened[0]));
}

TEST_F(RestartExplorerTest, WithoutListStartsExplorerOnly)
{
    RestartExplorer(nullptr);
    StandIn explorer = WaitForStartedExplorer();
    EXPECT_TRUE(explorer) << "Explorer was not started";
    EXPECT_EQ(s_server.BrowseCount(), 0);
}

TEST_F(RestartExplorerTest, ReopensTheRecordedWindowsWhereTheyWere)
{
    StandIn explorer = StartExplorer();
    const RECT placeA = Rect(100, 120, 300, 200);
    const RECT placeB = Rect(450, 80, 260, 240);
    Open(m_folderA, placeA);
    Open(m_folderB, placeB);
    ExplorerWindowList windows;
    ASSERT_TRUE(ShutdownExplorer(&windows));
    ASSERT_TRUE(HasExited(explorer.Get(), 0));
    ASSERT_EQ(windows.size(), 2u);
    ASSERT_TRUE(WaitUntil([] { return s_server.FolderWindowCount() == 0; }));
    // A window that the new Explorer opens of its own is closed before the
    // reopening (of another folder: its close is posted, and a window of a
    // recorded folder that is still closing would take that record's place).
    const HWND own = Open(TestFolder(L"C"), Rect(0, 0, 100, 100));
    std::vector<void*> blocks = {windows[0].pidlFolder.Get(), windows[0].parsingName.Get(),
                                 windows[1].pidlFolder.Get(), windows[1].parsingName.Get()};
    s_spy.Start();

    RestartExplorer(&windows);

    StandIn restarted = WaitForStartedExplorer();
    EXPECT_TRUE(restarted) << "Explorer was not started";
    EXPECT_TRUE(Closes(own));
    const std::vector<HWND> reopened = s_server.Windows();
    ASSERT_EQ(reopened.size(), 2u);
    EXPECT_TRUE(SameRect(WindowRect(reopened[0]), placeA)) << Describe(WindowRect(reopened[0]));
    EXPECT_TRUE(SameRect(WindowRect(reopened[1]), placeB)) << Describe(WindowRect(reopened[1]));
    for (void* block : blocks)
        EXPECT_EQ(s_spy.Frees(block), 1);
    for (const ExplorerWindow& record : windows)
        EXPECT_FALSE(record.pidlFolder || record.parsingName);
    windows.clear();
    for (void* block : blocks)
        EXPECT_EQ(s_spy.Frees(block), 1) << "a record freed its memory again";
    EXPECT_TRUE(m_log->Lines().empty());
}

TEST_F(RestartExplorerTest, AClosingWindowOfARecordedFolderDoesNotTakeItsPlacement)
{
    const RECT placeA = Rect(100, 120, 300, 200);
    const RECT placeB = Rect(450, 80, 260, 240);
    Open(m_folderA, placeA);
    Open(m_folderB, placeB);
    ExplorerWindowList windows;
    CloseExplorerWindows(&windows);
    ASSERT_EQ(windows.size(), 2u);
    ASSERT_TRUE(WaitUntil([] { return s_server.FolderWindowCount() == 0; }));
    // The new Explorer's own window shows a recorded folder and lingers for
    // a while after it is asked to close.
    s_server.SetClosingDelay(1000);
    const HWND own = Open(m_folderA, Rect(0, 0, 100, 100));

    RestartExplorer(&windows);
    StandIn restarted = WaitForStartedExplorer();

    EXPECT_TRUE(Closes(own));
    const std::vector<HWND> reopened = s_server.Windows();
    ASSERT_EQ(reopened.size(), 2u);
    EXPECT_TRUE(SameRect(WindowRect(reopened[0]), placeA)) << Describe(WindowRect(reopened[0]));
    EXPECT_TRUE(SameRect(WindowRect(reopened[1]), placeB)) << Describe(WindowRect(reopened[1]));
}

TEST_F(RestartExplorerTest, TwoRecordsOfOneFolderPlaceTheFirstWindowTwice)
{
    const RECT placeFirst = Rect(100, 100, 300, 200);
    const RECT placeSecond = Rect(500, 300, 200, 150);
    Open(m_folderA, placeFirst);
    Open(m_folderA, placeSecond);
    ExplorerWindowList windows;
    CloseExplorerWindows(&windows);
    ASSERT_TRUE(WaitUntil([] { return s_server.FolderWindowCount() == 0; }));

    RestartExplorer(&windows);
    StandIn restarted = WaitForStartedExplorer();

    const std::vector<HWND> reopened = s_server.Windows();
    ASSERT_EQ(reopened.size(), 2u);
    EXPECT_TRUE(SameRect(WindowRect(reopened[0]), placeSecond)) << Describe(WindowRect(reopened[0]));
    EXPECT_TRUE(SameRect(WindowRect(reopened[1]), Rect(20, 20, 200, 150))) << "the browser's own place";
}

TEST_F(RestartExplorerTest, AWindowThatNeverReappearsIsFreedAllTheSame)
{
    Open(m_folderA, Rect(100, 100, 300, 200));
    ExplorerWindowList windows;
    CloseExplorerWindows(&windows);
    ASSERT_EQ(windows.size(), 1u);
    void* blocks[] = {windows[0].pidlFolder.Get(), windows[0].parsingName.Get()};
    s_server.SetReopening(FALSE);
    s_spy.Start();

    RestartExplorer(&windows);
    StandIn restarted = WaitForStartedExplorer();

    EXPECT_EQ(s_server.BrowseCount(), 1);
    EXPECT_EQ(s_server.FolderWindowCount(), 0);
    for (void* block : blocks)
        EXPECT_EQ(s_spy.Frees(block), 1);
}

TEST_F(RestartExplorerTest, NoBrowserInTwentyTriesReopensNothing)
{
    Open(m_folderA, Rect(100, 100, 300, 200));
    ExplorerWindowList windows;
    CloseExplorerWindows(&windows);
    ASSERT_EQ(windows.size(), 1u);
    void* blocks[] = {windows[0].pidlFolder.Get(), windows[0].parsingName.Get()};
    s_server.SetBrowserFailures(-1);
    s_spy.Start();

    RestartExplorer(&windows);
    StandIn restarted = WaitForStartedExplorer();

    EXPECT_EQ(Reports(m_log->Lines(), L"psb.CoCreateInstance(CLSID_ExplorerBrowser, NULL, CLSCTX_ALL)"), 20);
    EXPECT_EQ(s_server.BrowseCount(), 0);
    for (void* block : blocks)
        EXPECT_EQ(s_spy.Frees(block), 0) << "freed before the list is discarded";
    windows.clear();
    for (void* block : blocks)
        EXPECT_EQ(s_spy.Frees(block), 1);
}

TEST_F(RestartExplorerTest, AHungExplorerEndsTheSearchesAtTheFirstTimeOut)
{
    Open(m_folderA, Rect(100, 120, 300, 200));
    Open(m_folderB, Rect(450, 80, 260, 240));
    ExplorerWindowList windows;
    CloseExplorerWindows(&windows);
    ASSERT_EQ(windows.size(), 2u);
    ASSERT_TRUE(WaitUntil([] { return s_server.FolderWindowCount() == 0; }));
    void* blocks[] = {windows[0].pidlFolder.Get(), windows[0].parsingName.Get(), windows[1].pidlFolder.Get(),
                      windows[1].parsingName.Get()};
    // The reopened windows' views hang, and each search for them with them.
    s_server.SetViewHanging(TRUE);
    const UniqueHandle finished(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::thread releaser([&finished] {
        WaitForSingleObject(finished.Get(), kStandInWaitMilliseconds);
        s_server.SetViewHanging(FALSE);
    });
    s_spy.Start();

    RestartExplorer(&windows);
    const LONG hungWalks = s_server.HungCalls();
    SetEvent(finished.Get());
    releaser.join();
    StandIn restarted = WaitForStartedExplorer();

    EXPECT_EQ(hungWalks, 1) << "the restart searched on after a walk had timed out";
    EXPECT_EQ(Reports(m_log->Lines(), L"WaitForWalk(state->done.Get())"), 1);
    EXPECT_EQ(s_server.BrowseCount(), 2) << "the recorded folders were not reopened";
    for (void* block : blocks)
        EXPECT_EQ(s_spy.Frees(block), 1);
    EXPECT_TRUE(WaitUntil([] { return s_server.LiveObjects() == 0; }));
}
