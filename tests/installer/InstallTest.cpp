// The test installer run by Wine's msiexec, silently, with the stand-ins of
// the tray application, an applet window and the shell running: the install
// succeeds, IsAdmin and IsElevatable reach the registry, the tray and applet
// stand-ins are closed, and the installed program runs in its own folder.
#include "core/Holders.h"
#include "tests/fixtures/StandIns.h"
#include "tests/installer/Msiexec.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>

namespace
{
constexpr wchar_t kResultsKey[] = L"Software\\GlintForge\\GlintPaneDemo";

std::wstring ReadResult(const wchar_t* name)
{
    wchar_t value[MAX_PATH] = {};
    DWORD size = sizeof(value);
    if (RegGetValueW(HKEY_CURRENT_USER, kResultsKey, name, RRF_RT_REG_SZ, nullptr, value, &size) !=
        ERROR_SUCCESS)
        return L"(missing)";
    return value;
}
} // namespace

TEST(DemoInstaller, SilentInstallRunsTheProcessActions)
{
    const std::wstring msi = TestProgramFolder() + L"installer\\GlintPaneDemo.msi";
    // Both architectures install at once: each its own log.
    const std::wstring log = OwnFilesFolder() + L"install.log";
    // A run that stopped early may have left the product installed.
    RunMsiexec(L"/x \"" + msi + L"\" /qn");
    RegDeleteTreeW(HKEY_CURRENT_USER, kResultsKey);

    StandIn shell = StartStandIn(L"ShellWindow.exe");
    StandIn tray = StartStandIn(L"TrayApp.exe");
    StandIn applet = StartStandIn(L"AppletWindow.exe");
    ASSERT_NE(WaitForShellWindow(), nullptr);
    ASSERT_NE(WaitForWindow(L"GlintPane"), nullptr);
    ASSERT_NE(WaitForAppletWindow(), nullptr);

    EXPECT_EQ(RunMsiexec(L"/i \"" + msi + L"\" /qn /l*v \"" + log + L"\""), 0u) << "see " << Utf8(log);

    EXPECT_EQ(ReadResult(L"IsAdmin"), L"1");
    EXPECT_EQ(ReadResult(L"IsElevatable"), L"1");
    // Their windows have gone; their processes end in their own time.
    EXPECT_TRUE(HasExited(tray.Get())) << "the tray stand-in is still running";
    EXPECT_TRUE(HasExited(applet.Get())) << "the applet stand-in is still running";

    const std::wstring installFolder = ReadResult(L"InstallFolder");
    // The installed tray program has the tray application's window class.
    const std::wstring installed = installFolder + L"GlintPane.exe";
    const StartRecord record = WaitForStartRecord(installed);
    const HWND started = FindWindowW(L"GlintPane", nullptr);
    StandIn startedProcess = StandInOfWindow(started);
    EXPECT_NE(started, nullptr) << "the installed program is not running";
    ASSERT_TRUE(record.found) << "no record beside " << Utf8(installed);
    // LaunchTrayApp passes the folder with its trailing backslash; Windows reports it without.
    EXPECT_EQ(record.currentDirectory, Utf8(installFolder.substr(0, installFolder.size() - 1)));

    QuitWindowThread(started);
    HasExited(startedProcess.Get());
    QuitWindowThread(GetShellWindow());
    DeleteFileW((installed + L".txt").c_str());
    EXPECT_EQ(RunMsiexec(L"/x \"" + msi + L"\" /qn"), 0u);
    RegDeleteTreeW(HKEY_CURRENT_USER, kResultsKey);
}
