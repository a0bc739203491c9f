// The reboot offer answered Yes on Windows 8.0, through the removal's action
// on a session of the demo installer: the cache file that stays is scheduled
// for deletion at the next start, Explorer is restarted, and the reboot is
// left to the installer, at its end. A reboot requested at once would end
// every window of the prefix's session (and cut the removal short), so this
// runs in a prefix of its own, with a bystander program that would see the
// session end.
#include "core/Module.h"
#include "core/ProductSettings.h"
#include "resources/Languages.h"
#include "resources/LocalizedStrings.h"
#include "tests/custom_actions/QuestionClicker.h"
#include "tests/resources/ResourceTestSupport.h"
#include "tests/shell/ShellCacheTestSupport.h"

#include <msi.h>
#include <msiquery.h>

#include <fstream>
#include <iterator>

using namespace ShellCacheTesting;

TEST(RebootOfferTest, YesSchedulesTheFileRestartsExplorerAndLeavesTheRebootToTheInstaller)
{
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    g_hModule = GetModuleHandleW(nullptr);
    InitProductSettings();
    RegisterShellExtension(FixturePath(L"x64\\GlintPaneShell.dll"));
    SetLanguage(5);
    ASSERT_TRUE(ExplorerImage::UseStandIn());
    ASSERT_TRUE(SetCurrentDirectoryW(WindowsFolder().c_str()));
    ClearExplorerLog();
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager",
                       L"PendingFileRenameOperations");

    const UniqueHModule library(LoadLibraryW((TestProgramFolder() + L"..\\GlintPaneCA.dll").c_str()));
    ASSERT_TRUE(library) << "GlintPaneCA.dll not found beside the tests";
    const auto action = reinterpret_cast<UINT(__stdcall*)(MSIHANDLE)>(
        reinterpret_cast<void*>(GetProcAddress(library.Get(), "ClearThumbnailCacheAtRemoval")));
    ASSERT_NE(action, nullptr);
    MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
    MSIHANDLE session = 0;
    ASSERT_EQ(MsiOpenPackageW((TestProgramFolder() + L"installer\\GlintPaneDemo.msi").c_str(), &session),
              static_cast<UINT>(ERROR_SUCCESS));
    ASSERT_FALSE(MsiGetMode(session, MSIRUNMODE_REBOOTATEND));

    // A program of the session that is not Explorer: it records the session's end.
    const std::wstring bystander = Expand(L"%TEMP%\\bystander.exe");
    ASSERT_TRUE(CopyAsNewFile(TestProgramFolder() + L"ExplorerStandIn.exe", bystander));
    DeleteFileW((bystander + L".log").c_str());
    StandIn watcher = StartExplorer(L"", bystander);
    StandIn explorer = StartExplorer();
    ASSERT_TRUE(watcher && explorer);
    const std::wstring folder = Expand(L"%LOCALAPPDATA%\\Microsoft\\Windows\\Explorer\\");
    MakeFile(folder + L"iconcache_32.db");
    const UniqueHandle held(CreateFileW((folder + L"iconcache_32.db").c_str(), GENERIC_READ, FILE_SHARE_READ,
                                        nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(held.Get() != INVALID_HANDLE_VALUE);

    {
        const std::wstring& prompt = GetResourceString(10505);
        QuestionClicker iconCacheOnly(prompt.substr(0, prompt.find(L'\n')), GetResourceString(10508));
        QuestionClicker yes(GetResourceString(135), GetResourceString(6));
        EXPECT_EQ(action(session), 0u);
        EXPECT_TRUE(iconCacheOnly.Answered()) << "no cache prompt";
        EXPECT_TRUE(yes.Answered()) << "no reboot offer";
    }

    EXPECT_NE(PendingDeletions().find(L"iconcache_32.db"), std::wstring::npos) << Utf8(PendingDeletions());
    EXPECT_TRUE(MsiGetMode(session, MSIRUNMODE_REBOOTATEND)) << "the installer was not asked for the reboot";
    EXPECT_TRUE(HasExited(explorer.Get(), 0));
    EXPECT_TRUE(WaitUntil([] { return CountEvents(ReadExplorerLog(), "start") == 2; })) << "Explorer was not restarted";
    // The session goes on: the bystander is not told that it ends.
    EXPECT_FALSE(HasExited(watcher.Get(), 3000)) << "a reboot was requested at once";
    std::ifstream log((bystander + L".log").c_str());
    const std::string seen((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_EQ(seen.find("WM_ENDSESSION"), std::string::npos) << seen;
    MsiCloseHandle(session);
    UnregisterShellExtension();
    {
        const StandIn restarted = WaitForStartedExplorer();
    }
    ExplorerImage::UseWines();
}
