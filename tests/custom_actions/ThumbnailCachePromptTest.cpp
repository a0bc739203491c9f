// The removal-time cache prompt through the DLL's exported action on a real
// installer session: each answer pressed by a clicker, with the shell cache
// tests' recorders, shell view and notification windows watching what the
// choice does. The prompt's texts come from the product's resource library.
#include "resources/LocalizedStrings.h"
#include "tests/custom_actions/QuestionClicker.h"
#include "tests/installer/Msiexec.h"
#include "tests/shell/ShellCacheTestSupport.h"

#include <msi.h>
#include <msiquery.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

using namespace ShellCacheTesting;

namespace
{
using Action = UINT(__stdcall*)(MSIHANDLE);

// The lines of an msiexec log (UTF-16 or plain text) that name the text.
std::string ActionLines(const std::wstring& log, const std::string& text)
{
    std::ifstream file(log.c_str(), std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    all.erase(std::remove(all.begin(), all.end(), '\0'), all.end());
    std::istringstream lines(all);
    std::string line, found;
    while (std::getline(lines, line))
        found += line.find(text) != std::string::npos ? line + "\n" : "";
    return found;
}

// The main instruction as the dialog shows it: the first line of its string.
std::wstring PromptInstruction()
{
    const std::wstring& text = GetResourceString(10505);
    return text.substr(0, text.find(L'\n'));
}

class ThumbnailCachePromptTest : public ShellCacheTest
{
protected:
    void SetUp() override
    {
        ShellCacheTest::SetUp();
        if (!From8Point1())
            GTEST_SKIP() << "the prompt is shown in the Windows 8.1 and 10 scenarios";
        m_library.Reset(LoadLibraryW((TestProgramFolder() + L"..\\GlintPaneCA.dll").c_str()));
        ASSERT_TRUE(m_library) << "GlintPaneCA.dll not found beside the tests";
        m_action = reinterpret_cast<Action>(
            reinterpret_cast<void*>(GetProcAddress(m_library.Get(), "ClearThumbnailCacheAtRemoval")));
        ASSERT_NE(m_action, nullptr) << "ClearThumbnailCacheAtRemoval is not exported";
        MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
        ASSERT_EQ(MsiOpenPackageW((TestProgramFolder() + L"installer\\GlintPaneDemo.msi").c_str(), &m_session),
                  static_cast<UINT>(ERROR_SUCCESS));
        OpenShellView();
    }
    void TearDown() override
    {
        if (m_session)
            MsiCloseHandle(m_session);
        ShellCacheTest::TearDown();
    }

    // Runs the action; the milliseconds it took.
    DWORD RunAction()
    {
        const DWORD start = GetTickCount();
        EXPECT_EQ(m_action(m_session), 0u);
        return GetTickCount() - start;
    }

    UniqueHModule m_library;
    Action m_action = nullptr;
    MSIHANDLE m_session = 0;
};
} // namespace

TEST_F(ThumbnailCachePromptTest, EachAnswerDoesItsWorkThenPausesAndRefreshesOnce)
{
    struct Case
    {
        UINT answer;
        bool diskCleanup;
        bool iconCache;
    };
    const Case cases[] = {{10507, true, false}, {10508, false, true}, {10509, true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Utf8(GetResourceString(c.answer)));
        InstallTool(L"cleanmgr.exe");
        InstallTool(L"ie4uinit.exe");
        // The tools outlast the pause, so the first refresh is the prompt's own.
        SetEnvironmentVariableW(L"GLINT_TOOL_RUN_MS", L"4000");
        s_seen = {};
        DWORD took = 0;
        {
            QuestionClicker clicker(PromptInstruction(), GetResourceString(c.answer));
            took = RunAction();
            EXPECT_TRUE(clicker.Answered());
            EXPECT_EQ(clicker.Captions(), (std::vector<std::wstring>{GetResourceString(10507), GetResourceString(10508),
                                                                      GetResourceString(10509), GetResourceString(7)}));
        }
        EXPECT_GE(took, 2000u) << "no pause after the cache work";
        PumpUntil({}, 300);
        EXPECT_EQ(F5Presses(), 1) << "the prompt refreshes the view once";
        EXPECT_EQ(s_seen.associationChanges, 1);
        // Each tool's thread refreshes once more when its tool ends.
        const int expected = 1 + c.diskCleanup + c.iconCache;
        EXPECT_TRUE(PumpUntil([expected] { return F5Presses() == expected; }, 20000));
        EXPECT_EQ(!ReadToolRun(L"cleanmgr.exe").commandLine.empty(), c.diskCleanup);
        EXPECT_EQ(!ReadToolRun(L"ie4uinit.exe").commandLine.empty(), c.iconCache);
    }
}

TEST_F(ThumbnailCachePromptTest, TheLibraryStaysLoadedUntilItsToolThreadsEndAndTheyRefresh)
{
    // The tools run until the test releases them.
    const wchar_t releaseName[] = L"GlintPaneTestToolRelease";
    const UniqueHandle release(CreateEventW(nullptr, TRUE, FALSE, releaseName));
    ASSERT_TRUE(release);
    SetEnvironmentVariableW(L"GLINT_TOOL_RELEASE_EVENT", releaseName);
    {
        QuestionClicker clicker(PromptInstruction(), GetResourceString(10509));
        RunAction();
        ASSERT_TRUE(clicker.Answered());
    }
    ASSERT_TRUE(WaitUntil([] {
        return !ReadToolRun(L"cleanmgr.exe").commandLine.empty() && !ReadToolRun(L"ie4uinit.exe").commandLine.empty();
    }));
    PumpUntil({}, 300);
    ASSERT_EQ(F5Presses(), 1) << "the prompt's own refresh, and no tool's yet";

    // The installer lets the library go while both tools still run.
    m_library.Reset();
    PumpUntil({}, 500);
    // Without the library the threads would return into unmapped code once
    // their tools end: the tools stay blocked then and the test stops here.
    ASSERT_TRUE(GetModuleHandleW(L"GlintPaneCA.dll")) << "unloaded while its tool threads run";

    SetEvent(release.Get());
    EXPECT_TRUE(PumpUntil([] { return F5Presses() == 3 && s_seen.associationChanges == 3; }, 20000))
        << "no refresh after the tools: " << F5Presses() << " F5 presses, " << s_seen.associationChanges
        << " notifications";
    EXPECT_TRUE(PumpUntil([] { return !GetModuleHandleW(L"GlintPaneCA.dll"); }, 20000))
        << "the last thread did not let the library go";
    EXPECT_NE(ReadToolRun(L"cleanmgr.exe").ended, 0u);
    EXPECT_NE(ReadToolRun(L"ie4uinit.exe").ended, 0u);
}

TEST_F(ThumbnailCachePromptTest, NoDoesNothing)
{
    DWORD took = 0;
    {
        QuestionClicker clicker(PromptInstruction(), GetResourceString(7));
        took = RunAction();
        EXPECT_TRUE(clicker.Answered());
    }
    EXPECT_LT(took, 2000u) << "a pause after No";
    PumpUntil({}, 500);
    EXPECT_EQ(F5Presses(), 0);
    EXPECT_EQ(s_seen.associationChanges, 0);
    EXPECT_TRUE(ReadToolRun(L"cleanmgr.exe").commandLine.empty());
    EXPECT_TRUE(ReadToolRun(L"ie4uinit.exe").commandLine.empty());
}

TEST_F(ThumbnailCachePromptTest, EscapeAndCloseDoNotEndThePrompt)
{
    bool stayedOpen = false;
    bool answered = false;
    std::thread user([&] {
        HWND prompt = nullptr;
        for (int i = 0; i < 400 && !prompt; ++i, Sleep(50))
        {
            prompt = FindWindowW(L"#32770", nullptr);
            prompt = prompt && IsWindowVisible(prompt) ? prompt : nullptr;
        }
        if (!prompt)
            return;
        PostMessageW(prompt, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
        PostMessageW(prompt, WM_COMMAND, IDCANCEL, 0);
        PostMessageW(prompt, WM_SYSCOMMAND, SC_CLOSE, 0);
        PostMessageW(prompt, WM_CLOSE, 0, 0);
        Sleep(700);
        stayedOpen = IsWindow(prompt) && IsWindowVisible(prompt);
        QuestionClicker clicker(PromptInstruction(), GetResourceString(7));
        for (int i = 0; i < 200 && !clicker.Answered(); ++i)
            Sleep(50);
        answered = clicker.Answered();
    });
    RunAction();
    user.join();
    EXPECT_TRUE(stayedOpen) << "Escape or Close ended the prompt";
    EXPECT_TRUE(answered);
    EXPECT_EQ(F5Presses(), 0);
}

TEST_F(ThumbnailCachePromptTest, MsiexecRemovalRunsThePromptAndTheChosenWork)
{
    const std::wstring msi = TestProgramFolder() + L"installer\\GlintPaneDemo.msi";
    const std::wstring log = TestProgramFolder() + L"installer\\cache-prompt-" + ScenarioVersion() +
                             (IsWow64() ? L"-win64" : L"-win32") + L".log";
    // A run that stopped early may have left the product installed; a silent
    // removal does not ask.
    RunMsiexec(L"/x \"" + msi + L"\" /qn");
    ASSERT_EQ(RunMsiexec(L"/i \"" + msi + L"\" /qn"), 0u);
    InstallTool(L"cleanmgr.exe");
    InstallTool(L"ie4uinit.exe");
    // The installer's processes answer as the scenario's Windows (Wine keys the
    // version by program name), so that the action takes its version's branch.
    const std::wstring versionKey = L"Software\\Wine\\AppDefaults\\msiexec.exe";
    const std::wstring version = ScenarioVersion();
    ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, versionKey.c_str(), L"Version", REG_SZ, version.c_str(),
                              static_cast<DWORD>((version.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    {
        // The removal with its user interface, as a user runs it.
        QuestionClicker clicker(PromptInstruction(), GetResourceString(10509));
        EXPECT_EQ(RunMsiexec(L"/x \"" + msi + L"\" /l*v \"" + log + L"\""), 0u) << "see " << Utf8(log);
        EXPECT_TRUE(clicker.Answered()) << "no prompt at removal; the log's lines of the action:\n"
                                        << ActionLines(log, "ClearThumbnailCacheAtRemoval");
    }
    RegDeleteTreeW(HKEY_CURRENT_USER, versionKey.c_str());
    EXPECT_TRUE(WaitUntil([] { return !ReadToolRun(L"cleanmgr.exe").commandLine.empty(); }, 10000));
    EXPECT_TRUE(WaitUntil([] { return !ReadToolRun(L"ie4uinit.exe").commandLine.empty(); }, 10000));
}
