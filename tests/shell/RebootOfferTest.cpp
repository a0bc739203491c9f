// The reboot offer answered Yes on Windows 8.0: the cache file that stays is
// scheduled for deletion at the next start, the reboot is requested and
// Explorer is not restarted. A reboot request ends every window of the
// prefix's session, so this runs in a prefix of its own, with a bystander
// program that sees the session end.
#include "core/Module.h"
#include "core/ProductSettings.h"
#include "resources/Languages.h"
#include "resources/LocalizedStrings.h"
#include "shell/ShellCacheReset.h"
#include "tests/custom_actions/QuestionClicker.h"
#include "tests/resources/ResourceTestSupport.h"
#include "tests/shell/ShellCacheTestSupport.h"

#include <fstream>
#include <iterator>

using namespace ShellCacheTesting;


TEST(RebootOfferTest, YesSchedulesTheFileRequestsTheRebootAndLeavesExplorerEnded)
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
        QuestionClicker clicker(GetResourceString(135), GetResourceString(6));
        ClearThumbnailCache(false, true);
        EXPECT_TRUE(clicker.Answered()) << "no reboot offer";
    }

    EXPECT_NE(PendingDeletions().find(L"iconcache_32.db"), std::wstring::npos) << Utf8(PendingDeletions());
    EXPECT_TRUE(HasExited(explorer.Get(), 0));
    // The session ends: the bystander is told so and goes.
    EXPECT_TRUE(HasExited(watcher.Get(), 10000)) << "no reboot was requested";
    std::ifstream log((bystander + L".log").c_str());
    const std::string seen((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(seen.find("WM_ENDSESSION 1"), std::string::npos) << seen;
    Sleep(3000);
    EXPECT_EQ(CountEvents(ReadExplorerLog(), "start"), 1) << "Explorer was restarted";
    UnregisterShellExtension();
    ExplorerImage::UseWines();
}
