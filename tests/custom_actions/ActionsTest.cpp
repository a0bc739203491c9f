// The exported actions of GlintPaneCA.dll, called through GetProcAddress on a
// real installer session opened with MsiOpenPackageW on the test installer.
#include "core/Holders.h"
#include "core/Verify.h"
#include "custom_actions/CustomActionData.h"
#include "custom_actions/MsiHandle.h"
#include "custom_actions/MsiMessageBox.h"
#include "resources/Direct2D.h"
#include "resources/ImagingFactory.h"
#include "tests/fixtures/StandIns.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <msi.h>
#include <msiquery.h>
#include <objbase.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
using Action = UINT(__stdcall*)(MSIHANDLE);

class InstallerSession : public testing::Test
{
protected:
    void SetUp() override
    {
        const std::wstring folder = TestProgramFolder();
        m_library.Reset(LoadLibraryW((folder + L"..\\GlintPaneCA.dll").c_str()));
        ASSERT_TRUE(m_library) << "GlintPaneCA.dll not found beside the tests";
        MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
        ASSERT_EQ(MsiOpenPackageW((folder + L"installer\\GlintPaneDemo.msi").c_str(), m_session.Put()),
                  static_cast<UINT>(ERROR_SUCCESS));
    }
    UINT Run(const char* name)
    {
        auto action =
            reinterpret_cast<Action>(reinterpret_cast<void*>(GetProcAddress(m_library.Get(), name)));
        EXPECT_NE(action, nullptr) << name << " is not exported";
        return action ? action(m_session.Get()) : 1;
    }

    std::wstring Property(const wchar_t* name)
    {
        std::vector<wchar_t> value(1, L'\0');
        DWORD count = 1;
        if (MsiGetPropertyW(m_session.Get(), name, value.data(), &count) == ERROR_MORE_DATA)
        {
            value.assign(++count, L'\0');
            MsiGetPropertyW(m_session.Get(), name, value.data(), &count);
        }
        return value.data();
    }

    void SetProperty(const wchar_t* name, const std::wstring& value)
    {
        ASSERT_EQ(MsiSetPropertyW(m_session.Get(), name, value.c_str()), static_cast<UINT>(ERROR_SUCCESS));
    }

    UniqueHModule m_library;
    // Declared after the library, so closed before it is unloaded.
    UniqueMsiHandle m_session;
};

using GetCustomActionDataTest = InstallerSession;
using MsiMessageBoxTest = InstallerSession;
using GetAdminRightsTest = InstallerSession;
using CloseAppsTest = InstallerSession;

// A program that the action started and a failing test did not end would
// hold the run's output open, and the run would wait for it: none outlives
// its test.
class LaunchTrayAppTest : public InstallerSession
{
protected:
    void TearDown() override
    {
        EndProcesses(L"StartRecorder.exe");
        InstallerSession::TearDown();
    }
};
} // namespace

TEST_F(GetCustomActionDataTest, ReturnsTheWholeValue)
{
    const std::wstring values[] = {L"", L"C:\\Apps\\Tray\\tray.exe", std::wstring(40000, L'x') + L".exe"};
    for (const std::wstring& value : values)
    {
        SetProperty(L"CustomActionData", value);
        EXPECT_EQ(GetCustomActionData(m_session.Get()), value) << "length " << value.size();
    }
}

TEST_F(GetCustomActionDataTest, InvalidSessionGivesEmptyText)
{
    EXPECT_EQ(GetCustomActionData(0), L"");
}

TEST_F(MsiMessageBoxTest, SilentInstallGivesTheDefaultAnswer)
{
    struct Case
    {
        UINT type;
        int answer;
    };
    const Case cases[] = {
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNO, IDYES},
        {MB_RETRYCANCEL, IDYES},
        {MB_OK | MB_ICONINFORMATION, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDNO},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, IDCANCEL},
        {MB_OKCANCEL, IDYES},
    };
    ASSERT_EQ(Property(L"UILevel"), L"2");
    for (const Case& c : cases)
        EXPECT_EQ(MsiMessageBox(m_session.Get(), L"question", c.type), c.answer)
            << "type 0x" << std::hex << c.type;
}

namespace
{
struct SeenMessage
{
    UINT kind = 0;
    std::wstring text;
    int calls = 0;
};
SeenMessage s_seen;

int WINAPI RecordMessage(void*, UINT kind, LPCWSTR text)
{
    if ((kind & 0xFF000000) == INSTALLMESSAGE_USER || (kind & 0xFF000000) == INSTALLMESSAGE_WARNING)
    {
        s_seen.kind = kind;
        s_seen.text = text ? text : L"";
        ++s_seen.calls;
        return IDOK;
    }
    return 0;
}
} // namespace

TEST_F(MsiMessageBoxTest, WithUserInterfaceSendsTheInstallerMessage)
{
    SetProperty(L"UILevel", L"5");
    const INSTALLUI_HANDLERW previous =
        MsiSetExternalUIW(RecordMessage, INSTALLLOGMODE_USER | INSTALLLOGMODE_WARNING, nullptr);
    s_seen = {};
    const int information = MsiMessageBox(m_session.Get(), L"Done.", MB_OK | MB_ICONINFORMATION);
    const SeenMessage user = s_seen;
    s_seen = {};
    const int warning = MsiMessageBox(m_session.Get(), L"Careful.", MB_YESNO);
    MsiSetExternalUIW(previous, 0, nullptr);

    EXPECT_EQ(information, IDOK);
    EXPECT_EQ(user.calls, 1);
    EXPECT_EQ(user.kind, static_cast<UINT>(INSTALLMESSAGE_USER | MB_OK | MB_ICONINFORMATION));
    EXPECT_NE(user.text.find(L"Done."), std::wstring::npos) << Utf8(user.text);
    EXPECT_EQ(warning, IDOK);
    EXPECT_EQ(s_seen.kind, static_cast<UINT>(INSTALLMESSAGE_WARNING | MB_YESNO));
}

TEST_F(GetAdminRightsTest, ElevatedProcessIsAdminAndElevatable)
{
    SetProperty(L"IsAdmin", L"x");
    SetProperty(L"IsElevatable", L"x");
    EXPECT_EQ(Run("GetAdminRights"), 0u);
    EXPECT_EQ(Property(L"IsAdmin"), L"1");
    EXPECT_EQ(Property(L"IsElevatable"), L"1");
}

TEST_F(CloseAppsTest, ClosesTheTrayApplicationAndAppletWindowsOnly)
{
    StandIn tray = StartStandIn(L"TrayApp.exe");
    StandIn applet = StartStandIn(L"AppletWindow.exe");
    ASSERT_TRUE(tray && applet);
    ASSERT_NE(WaitForWindow(L"GlintPane"), nullptr);
    ASSERT_NE(WaitForAppletWindow(), nullptr);
    // A window of this thread without the applet's property is left alone.
    UniqueHWnd bystander(CreateWindowExW(0, L"STATIC", L"bystander", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                         nullptr, nullptr, nullptr));

    EXPECT_EQ(Run("CloseApps"), 0u);
    EXPECT_TRUE(HasExited(tray.Get()));
    EXPECT_TRUE(HasExited(applet.Get()));
    MSG quit;
    EXPECT_FALSE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_TRUE(IsWindow(bystander.Get()));
}

TEST_F(CloseAppsTest, ClosesEveryTrayWindowOfTheClassOneAfterAnother)
{
    // Two tray applications: once the first has gone, the second window of the
    // class is closed through its own thread.
    StandIn first = StartStandIn(L"TrayApp.exe");
    ASSERT_TRUE(first);
    const HWND firstWindow = WaitForWindow(L"GlintPane");
    ASSERT_NE(firstWindow, nullptr);
    StandIn second = StartStandIn(L"TrayApp.exe");
    ASSERT_TRUE(second);
    HWND secondWindow = nullptr;
    for (DWORD waited = 0; waited < kStandInWaitMilliseconds && !secondWindow; waited += 20, Sleep(20))
        for (HWND w = FindWindowW(L"GlintPane", nullptr); w && !secondWindow;
             w = FindWindowExW(nullptr, w, L"GlintPane", nullptr))
            secondWindow = w != firstWindow ? w : nullptr;
    ASSERT_NE(secondWindow, nullptr);

    EXPECT_EQ(Run("CloseApps"), 0u);
    EXPECT_TRUE(HasExited(first.Get()));
    EXPECT_TRUE(HasExited(second.Get()));
}

TEST_F(CloseAppsTest, ClosesAppletWindowsWithoutTrayApplication)
{
    ASSERT_EQ(FindWindowW(L"GlintPane", nullptr), nullptr);
    StandIn applet = StartStandIn(L"AppletWindow.exe");
    ASSERT_NE(WaitForAppletWindow(), nullptr);
    EXPECT_EQ(Run("CloseApps"), 0u);
    EXPECT_TRUE(HasExited(applet.Get()));
}

TEST_F(CloseAppsTest, GivesUpOnATrayWindowThatNeverCloses)
{
    StandIn tray = StartStandIn(L"TrayApp.exe", L"/never-close");
    const HWND window = WaitForWindow(L"GlintPane");
    ASSERT_NE(window, nullptr);
    // A refusal left over from an earlier call must not end the loop.
    SetLastError(ERROR_ACCESS_DENIED);
    EXPECT_EQ(Run("CloseApps"), 0u);

    // The stand-in counted what it got and reports it in its exit code.
    PostMessageW(window, WM_APP, 0, 0);
    ASSERT_TRUE(HasExited(tray.Get()));
    DWORD counts = 0;
    GetExitCodeProcess(tray.Get(), &counts);
    EXPECT_EQ(counts & 0xFFFF, 200u) << "quit messages";
    EXPECT_EQ(counts >> 16, 200u) << "destroy messages";
}

namespace
{
// A fresh copy of the recorder, so that each test reads its own record. It
// lies among this run's own files: a scenario running meanwhile copies its own.
std::wstring CopyRecorder(const wchar_t* subfolder)
{
    const std::wstring folder = OwnFilesFolder() + subfolder + L"\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring path = folder + L"StartRecorder.exe";
    CopyFileW((TestProgramFolder() + L"StartRecorder.exe").c_str(), path.c_str(), FALSE);
    DeleteFileW((path + L".txt").c_str());
    return path;
}
} // namespace

TEST_F(LaunchTrayAppTest, StartsTheProgramInItsFolder)
{
    StandIn shell = StartStandIn(L"ShellWindow.exe");
    ASSERT_NE(WaitForShellWindow(), nullptr);
    const std::wstring recorder = CopyRecorder(L"launched");
    SetProperty(L"CustomActionData", recorder);

    EXPECT_EQ(Run("LaunchTrayApp"), 0u);
    const StartRecord record = WaitForStartRecord(recorder);
    const HWND started = FindWindowW(L"GlintPaneStartRecorder", nullptr);
    StandIn startedProcess = StandInOfWindow(started);
    QuitWindowThread(started);
    QuitWindowThread(GetShellWindow());

    ASSERT_TRUE(record.found) << "the program did not start";
    EXPECT_NE(started, nullptr) << "the program is not running";
    // The folder was passed with its trailing backslash; Windows reports it without.
    const std::wstring folder = recorder.substr(0, recorder.find_last_of(L'\\'));
    EXPECT_EQ(record.currentDirectory, Utf8(folder));
    EXPECT_NE(record.commandLine.find("StartRecorder.exe"), std::string::npos) << record.commandLine;
}

TEST_F(LaunchTrayAppTest, StartsNothingForBadCustomActionData)
{
    StandIn shell = StartStandIn(L"ShellWindow.exe");
    ASSERT_NE(WaitForShellWindow(), nullptr);
    // Empty, folder-less and longer than any Windows path: none starts a program.
    const std::wstring values[] = {L"", L"StartRecorder.exe",
                                   L"C:\\" + std::wstring(40000, L'd') + L"\\StartRecorder.exe"};
    for (const std::wstring& value : values)
    {
        SetProperty(L"CustomActionData", value);
        EXPECT_EQ(Run("LaunchTrayApp"), 0u);
        EXPECT_EQ(CountProcesses(L"StartRecorder.exe"), 0) << "length " << value.size();
    }
    QuitWindowThread(GetShellWindow());
}

TEST_F(LaunchTrayAppTest, StartsNothingWithoutAShellWindow)
{
    if (GetShellWindow())
        GTEST_SKIP() << "a shell window is already present on this display";
    const std::wstring recorder = CopyRecorder(L"noshell");
    SetProperty(L"CustomActionData", recorder);
    EXPECT_EQ(Run("LaunchTrayApp"), 0u);
    EXPECT_EQ(CountProcesses(L"StartRecorder.exe"), 0);
}

namespace
{
// Removing a privilege lasts for the life of the process, so this case runs
// in a child: the test program itself, started with only this test.
constexpr wchar_t kWithoutQuotaTest[] = L"LaunchTrayAppTest.DISABLED_InProcessWithoutIncreaseQuotaPrivilege";

bool RemoveIncreaseQuotaPrivilege()
{
    UniqueHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES, token.Put()))
        return false;
    TOKEN_PRIVILEGES privileges = {};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_REMOVED;
    LookupPrivilegeValueW(nullptr, L"SeIncreaseQuotaPrivilege", &privileges.Privileges[0].Luid);
    return AdjustTokenPrivileges(token.Get(), FALSE, &privileges, 0, nullptr, nullptr) &&
           GetLastError() == ERROR_SUCCESS;
}
} // namespace

TEST_F(LaunchTrayAppTest, DISABLED_InProcessWithoutIncreaseQuotaPrivilege)
{
    ASSERT_TRUE(RemoveIncreaseQuotaPrivilege());
    ASSERT_NE(GetShellWindow(), nullptr);
    SetProperty(L"CustomActionData", OwnFilesFolder() + L"noquota\\StartRecorder.exe");
    EXPECT_EQ(Run("LaunchTrayApp"), 0u);
    EXPECT_EQ(CountProcesses(L"StartRecorder.exe"), 0);
}

TEST_F(LaunchTrayAppTest, StartsNothingWithoutTheIncreaseQuotaPrivilege)
{
    StandIn shell = StartStandIn(L"ShellWindow.exe");
    ASSERT_NE(WaitForShellWindow(), nullptr);
    CopyRecorder(L"noquota");

    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring commandLine = L"\"" + std::wstring(self) +
                               L"\" --gtest_also_run_disabled_tests --gtest_filter=" + kWithoutQuotaTest;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started = {};
    ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &started));
    CloseHandle(started.hThread);
    StandIn child(started.hProcess);
    ASSERT_TRUE(HasExited(child.Get(), 60000));
    DWORD exitCode = 1;
    GetExitCodeProcess(child.Get(), &exitCode);
    EXPECT_EQ(exitCode, 0u) << "the child's test failed";
    EXPECT_EQ(CountProcesses(L"StartRecorder.exe"), 0);
    QuitWindowThread(GetShellWindow());
}

namespace
{
// Set by the scenario that runs these tests with d2d1.dll disabled.
bool WithoutDirect2D()
{
    return GetEnvironmentVariableW(L"GLINT_WITHOUT_D2D1", nullptr, 0) != 0;
}

bool IsLoaded(const wchar_t* dll)
{
    return GetModuleHandleW(dll) != nullptr;
}
} // namespace

using ImagingOnFirstUseTest = InstallerSession;

TEST_F(ImagingOnFirstUseTest, ActionsRunWithoutLoadingDirect2DOrWic)
{
    // The DLL (loaded by the fixture) and this program, which holds the same
    // library, imported neither; the actions reach neither.
    EXPECT_FALSE(IsLoaded(L"d2d1.dll"));
    EXPECT_FALSE(IsLoaded(L"windowscodecs.dll"));
    SetProperty(L"CustomActionData", L"C:\\GlintPane\\GlintPane.exe");
    for (const char* action : {"GetAdminRights", "CloseApps", "LaunchTrayApp"})
        EXPECT_EQ(Run(action), 0u) << action;
    EXPECT_EQ(Property(L"IsAdmin"), L"1");
    EXPECT_FALSE(IsLoaded(L"d2d1.dll"));
    EXPECT_FALSE(IsLoaded(L"windowscodecs.dll"));
}

TEST_F(ImagingOnFirstUseTest, Direct2DIsLoadedByItsFirstUseOrFailsWithAnErrorCode)
{
    ComPtr<ID2D1Factory> factory;
    const HRESULT hr = WICD2D::CreateD2DFactory(&factory);
    if (WithoutDirect2D())
    {
        EXPECT_EQ(hr, HResultFromWin32(ERROR_MOD_NOT_FOUND));
        EXPECT_FALSE(factory);
        D2D1_MATRIX_3X2_F matrix = {};
        D2D1MakeRotateMatrix(90, D2D1::Point2F(1, 1), &matrix);
        EXPECT_EQ(matrix._11, 1.0f); // the identity: nothing can be drawn turned
        EXPECT_EQ(matrix._12, 0.0f);
    }
    else
    {
        EXPECT_EQ(hr, S_OK);
        EXPECT_TRUE(factory);
        EXPECT_TRUE(IsLoaded(L"d2d1.dll"));
    }
}

TEST_F(ImagingOnFirstUseTest, WicIsLoadedByTheFirstImagingFactoryAndStays)
{
    // The factory is made in an apartment of its own, which then ends: COM lets
    // go of the DLL, and the library's own reference keeps it mapped for the
    // factory's release at unload.
    std::thread([]
    {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        EXPECT_NE(WICD2D::GetWICImagingFactory(), nullptr);
        EXPECT_TRUE(IsLoaded(L"windowscodecs.dll"));
        CoUninitialize();
    }).join();
    EXPECT_TRUE(IsLoaded(L"windowscodecs.dll"));
}
