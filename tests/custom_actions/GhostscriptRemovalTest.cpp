// Ghostscript removal with stand-in uninstallers registered under
// HKEY_LOCAL_MACHINE in the 32-bit view and, on 64-bit Windows, the 64-bit
// view: the passes on their own, the action on a real installer session
// answered by a clicker, and the action in an install run by msiexec.
#include "custom_actions/GhostscriptRemoval.h"

#include "core/Holders.h"
#include "core/Registry.h"
#include "tests/custom_actions/QuestionClicker.h"
#include "tests/fixtures/GhostscriptKeys.h"
#include "tests/fixtures/StandIns.h"
#include "tests/installer/Msiexec.h"
#include "tests/resources/ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <msi.h>
#include <msiquery.h>
#include <objbase.h>

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <thread>

namespace
{
// An uninstall entry that is no Ghostscript's: it must survive every run.
constexpr wchar_t kSentinelEntry[] =
    L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\GlintPane Test Sentinel";
constexpr wchar_t kLanguageKey[] = L"Software\\GlintForge\\GlintPane\\User";

constexpr wchar_t kEnglishQuestion[] = L"Remove GPL Ghostscript as well?";
constexpr wchar_t kGermanQuestion[] = L"GPL Ghostscript ebenfalls entfernen?";

bool IsWow64()
{
    BOOL wow64 = FALSE;
    return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

std::wstring ViewName(REGSAM view)
{
    return view == KEY_WOW64_64KEY ? L"64" : L"32";
}

bool KeyExists(const std::wstring& path, REGSAM view)
{
    return static_cast<bool>(OpenRegistryKey(HKEY_LOCAL_MACHINE, path.c_str(), KEY_READ | view));
}

void CreateKey(const std::wstring& path, REGSAM view, const wchar_t* name = nullptr, DWORD type = REG_NONE,
               const void* data = nullptr, DWORD size = 0)
{
    UniqueHKEY key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr,
                              key.Put(), nullptr),
              ERROR_SUCCESS);
    if (name)
    {
        ASSERT_EQ(RegSetValueExW(key.Get(), name, 0, type, static_cast<const BYTE*>(data), size),
                  ERROR_SUCCESS);
    }
}

// Every Ghostscript key of the view, versions and uninstall entries.
void ClearGhostscript(REGSAM view)
{
    DeleteMachineKey(kGhostscriptVersionsKey, view);
    const UniqueHKEY uninstall = OpenRegistryKey(HKEY_LOCAL_MACHINE, kUninstallKey, KEY_READ | view);
    if (!uninstall)
        return;
    std::vector<std::wstring> entries;
    wchar_t name[256];
    for (DWORD index = 0;; ++index)
    {
        DWORD length = 256;
        if (RegEnumKeyExW(uninstall.Get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        if (wcsncmp(name, kGhostscriptEntryPrefix, wcslen(kGhostscriptEntryPrefix)) == 0)
            entries.push_back(name);
    }
    for (const std::wstring& entry : entries)
        DeleteMachineKey(std::wstring(kUninstallKey) + L"\\" + entry, view);
}

enum class Uninstaller
{
    Removing,          // removes its keys with /S
    Stubborn,          // never removes them
    HandingOver,       // hands the removal to a copy of itself in the temp folder and ends
                       // at once; the copy starts a helper program that stays
    NoUninstallString, // the entry lacks "UninstallString"
    WrongType,         // "UninstallString" is a DWORD
    MissingFile,       // names a program that does not exist
};

// The name of this scenario's copy of the test program, so that runs of the
// two architectures at once keep apart.
std::wstring ProgramBaseName()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return std::filesystem::path(path).stem().wstring();
}

class GhostscriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = TestProgramFolder() + L"gs-" + ProgramBaseName() + L"\\";
        ClearAll();
        std::filesystem::create_directories(std::filesystem::path(m_root));
        const std::wstring sentinel = L"not Ghostscript";
        CreateKey(kSentinelEntry, KEY_WOW64_32KEY, L"UninstallString", REG_SZ, sentinel.c_str(),
                  static_cast<DWORD>((sentinel.size() + 1) * sizeof(wchar_t)));
    }

    void TearDown() override
    {
        SetEnvironmentVariableW(L"GLINT_TOOL_RUN_MS", nullptr);
        EXPECT_TRUE(KeyExists(kSentinelEntry, KEY_WOW64_32KEY)) << "a key outside Ghostscript's was touched";
        DeleteMachineKey(kSentinelEntry, KEY_WOW64_32KEY);
        ClearAll();
    }

    void ClearAll()
    {
        // An uninstaller's process left running would remove keys and record
        // runs in the next test.
        for (const wchar_t* program : {L"uninstgs.exe", L"Au_.exe", L"helper.exe"})
            EndProcesses(program);
        ClearGhostscript(KEY_WOW64_32KEY);
        ClearGhostscript(KEY_WOW64_64KEY);
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(m_root), ignored);
        // The folders of the copies that hand-over uninstallers made.
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(temp), ignored))
            if (entry.path().filename().wstring().rfind(L"GlintGs", 0) == 0)
                std::filesystem::remove_all(entry.path(), ignored);
    }

    std::wstring VersionFolder(const std::wstring& version, REGSAM view)
    {
        return m_root + version + L"-" + ViewName(view) + L"\\";
    }

    // A version key, its uninstall entry and its uninstaller in
    // "<version>-<view>\uninstgs.exe"; beside a hand-over uninstaller, the
    // helper that its copy starts: the tool recorder, which stays for 20 s.
    void Install(const std::wstring& version, REGSAM view, Uninstaller kind = Uninstaller::Removing)
    {
        const std::wstring folder = VersionFolder(version, view);
        std::filesystem::create_directories(std::filesystem::path(folder));
        if (kind == Uninstaller::HandingOver)
        {
            ASSERT_TRUE(CopyFileW((TestProgramFolder() + L"ToolRecorder.exe").c_str(),
                                  (folder + L"helper.exe").c_str(), FALSE));
            SetEnvironmentVariableW(L"GLINT_TOOL_RUN_MS", L"20000");
        }
        const std::wstring program = folder + L"uninstgs.exe";
        const wchar_t* standIn = kind == Uninstaller::Stubborn      ? L"StubbornGhostscriptUninstaller.exe"
                                 : kind == Uninstaller::HandingOver ? L"HandOverGhostscriptUninstaller.exe"
                                                                    : L"GhostscriptUninstaller.exe";
        ASSERT_TRUE(CopyFileW((TestProgramFolder() + standIn).c_str(), program.c_str(), FALSE));

        CreateKey(std::wstring(kGhostscriptVersionsKey) + L"\\" + version, view);
        const std::wstring entry = std::wstring(kUninstallKey) + L"\\" + kGhostscriptEntryPrefix + version;
        const std::wstring command =
            L"\"" + (kind == Uninstaller::MissingFile ? folder + L"missing.exe" : program) + L"\"";
        const DWORD wrongType = 1;
        switch (kind)
        {
        case Uninstaller::NoUninstallString:
            CreateKey(entry, view, L"DisplayName", REG_SZ, L"GPL Ghostscript", sizeof(L"GPL Ghostscript"));
            break;
        case Uninstaller::WrongType:
            CreateKey(entry, view, L"UninstallString", REG_DWORD, &wrongType, sizeof(wrongType));
            break;
        default:
            CreateKey(entry, view, L"UninstallString", REG_SZ, command.c_str(),
                      static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
        }
    }

    bool IsInstalled(const std::wstring& version, REGSAM view)
    {
        return KeyExists(std::wstring(kGhostscriptVersionsKey) + L"\\" + version, view);
    }

    // Whether the helper beside the version's uninstaller was started and
    // still runs.
    bool HelperStays(const std::wstring& version, REGSAM view)
    {
        std::ifstream file(std::filesystem::path(VersionFolder(version, view) + L"helper.exe.log"));
        const std::string log((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        return log.find(" start ") != std::string::npos && log.find(" end") == std::string::npos;
    }

    // "<version>-<view> <arguments>" for each uninstaller run, in order.
    std::vector<std::string> Runs()
    {
        std::vector<std::string> runs;
        std::ifstream file(std::filesystem::path(m_root + L"runs.txt"));
        for (std::string line; std::getline(file, line);)
            runs.push_back(line);
        return runs;
    }

    std::wstring m_root;
};

using RunList = std::vector<std::string>;
} // namespace

TEST_F(GhostscriptTest, TwoVersionsAreRemovedInTwoPasses)
{
    Install(L"9.26", KEY_WOW64_32KEY);
    Install(L"9.52", KEY_WOW64_32KEY);
    RemoveGhostscriptVersions();
    EXPECT_EQ(Runs(), (RunList{"9.52-32 /S", "9.26-32 /S"}));
    EXPECT_FALSE(IsInstalled(L"9.52", KEY_WOW64_32KEY));
    EXPECT_FALSE(IsInstalled(L"9.26", KEY_WOW64_32KEY));
}

TEST_F(GhostscriptTest, EachPassTakesOneVersionPerView)
{
    if (!IsWow64())
    {
        // 32-bit Windows has one view: the 64-bit call gets no version and runs nothing.
        Install(L"9.52", KEY_WOW64_32KEY);
        RemoveGhostscriptVersions();
        EXPECT_EQ(Runs(), (RunList{"9.52-32 /S"}));
        return;
    }
    Install(L"9.52", KEY_WOW64_32KEY);
    Install(L"9.27", KEY_WOW64_64KEY);
    Install(L"9.50", KEY_WOW64_64KEY);
    RemoveGhostscriptVersions();
    EXPECT_EQ(Runs(), (RunList{"9.52-32 /S", "9.50-64 /S", "9.27-64 /S"}));
    EXPECT_FALSE(IsInstalled(L"9.27", KEY_WOW64_64KEY));
}

TEST_F(GhostscriptTest, StubbornUninstallerRunsTenTimes)
{
    Install(L"9.52", KEY_WOW64_32KEY, Uninstaller::Stubborn);
    RemoveGhostscriptVersions();
    EXPECT_EQ(Runs(), RunList(10, "9.52-32 /S"));
    EXPECT_TRUE(IsInstalled(L"9.52", KEY_WOW64_32KEY));
}

TEST_F(GhostscriptTest, AnUninstallersCopyIsWaitedForAndAProgramTheCopyStartsIsNot)
{
    Install(L"9.26", KEY_WOW64_32KEY, Uninstaller::HandingOver);
    Install(L"9.52", KEY_WOW64_32KEY, Uninstaller::HandingOver);
    RemoveGhostscriptVersions();
    EXPECT_EQ(Runs(),
              (RunList{"9.52-32 /S", "9.52-32 /S /handed-over", "9.26-32 /S", "9.26-32 /S /handed-over"}));
    EXPECT_FALSE(IsInstalled(L"9.52", KEY_WOW64_32KEY));
    EXPECT_FALSE(IsInstalled(L"9.26", KEY_WOW64_32KEY));
    EXPECT_EQ(CountProcesses(L"Au_.exe"), 0) << "a copy was not waited for";
    EXPECT_TRUE(HelperStays(L"9.52", KEY_WOW64_32KEY)) << "the removal waited for the helper";
    EXPECT_TRUE(HelperStays(L"9.26", KEY_WOW64_32KEY)) << "the removal waited for the helper";
}

TEST_F(GhostscriptTest, NoGhostscriptKeyRunsNothing)
{
    RemoveGhostscriptVersions();
    EXPECT_TRUE(Runs().empty());
}

TEST_F(GhostscriptTest, OnlyNamesThatReadAsPositiveNumbersAmongTheFirstSixteenAreVersions)
{
    const std::wstring fits(99, L'1');        // the longest name the buffer takes
    const std::wstring tooLong = fits + L"1"; // first in order, it ends the enumeration
    // Names that sort before "9.52" and are no versions.
    std::vector<std::wstring> negatives;
    for (int i = 1; i <= 16; ++i)
        negatives.push_back(i < 10 ? L"-0" + std::to_wstring(i) : L"-" + std::to_wstring(i));
    const std::vector<std::wstring> fifteenBefore(negatives.begin(), negatives.begin() + 15);
    std::vector<std::wstring> sixteenBeforeAndThreeAfter = negatives;
    sixteenBeforeAndThreeAfter.insert(sixteenBeforeAndThreeAfter.end(), {L"9.60", L"9.70", L"9.80"});
    struct Case
    {
        const char* name;
        std::vector<std::wstring> withUninstaller; // each a version key with a working uninstaller
        std::vector<std::wstring> bare;            // version keys only
        RunList runs;
    };
    const Case cases[] = {
        {"names that are no positive numbers",
         {L"abc", L"0", L"-1", L"-0.5", L"Docs", L"9.52"},
         {},
         {"9.52-32 /S"}},
        {"a name of 99 characters", {fits, L"9.52"}, {}, {"9.52-32 /S", std::string(99, '1') + "-32 /S"}},
        {"a name of 100 characters first", {L"9.52"}, {tooLong}, {}},
        {"a version at index 15", {L"9.52"}, fifteenBefore, {"9.52-32 /S"}},
        {"versions from index 16 on, of 20 subkeys", {L"9.52"}, sixteenBeforeAndThreeAfter, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClearAll();
        std::filesystem::create_directories(std::filesystem::path(m_root));
        for (const std::wstring& version : c.withUninstaller)
            Install(version, KEY_WOW64_32KEY);
        for (const std::wstring& name : c.bare)
            CreateKey(std::wstring(kGhostscriptVersionsKey) + L"\\" + name, KEY_WOW64_32KEY);
        RemoveGhostscriptVersions();
        EXPECT_EQ(Runs(), c.runs);
    }
}

TEST_F(GhostscriptTest, BrokenUninstallEntriesAreSkipped)
{
    struct Case
    {
        const char* name;
        Uninstaller kind;
    };
    const Case cases[] = {
        {"no UninstallString", Uninstaller::NoUninstallString},
        {"a DWORD UninstallString", Uninstaller::WrongType},
        {"a program that does not exist", Uninstaller::MissingFile},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClearAll();
        Install(L"9.52", KEY_WOW64_32KEY, c.kind);
        // A missing program must not stop the thread at an error box.
        RemoveGhostscriptVersions();
        EXPECT_TRUE(Runs().empty());
        EXPECT_TRUE(IsInstalled(L"9.52", KEY_WOW64_32KEY));
    }
}

namespace
{
using Action = UINT(__stdcall*)(MSIHANDLE);

// The product DLL loaded into the test program, its action called by name on
// a session of the test installer. The resource library is found through
// the shell extension's class key.
class UninstallGhostscriptTest : public GhostscriptTest
{
protected:
    void SetUp() override
    {
        GhostscriptTest::SetUp();
        RegisterShellExtension(FixturePath(L"x64\\GlintPaneShell.dll"));
        m_library.Reset(LoadLibraryW((TestProgramFolder() + L"..\\GlintPaneCA.dll").c_str()));
        ASSERT_TRUE(m_library) << "GlintPaneCA.dll not found beside the tests";
        m_action = reinterpret_cast<Action>(
            reinterpret_cast<void*>(GetProcAddress(m_library.Get(), "UninstallGhostscript")));
        ASSERT_NE(m_action, nullptr) << "UninstallGhostscript is not exported";
        MsiSetInternalUI(INSTALLUILEVEL_NONE, nullptr);
        ASSERT_EQ(
            MsiOpenPackageW((TestProgramFolder() + L"installer\\GhostscriptRemoval.msi").c_str(), &m_session),
            static_cast<UINT>(ERROR_SUCCESS));
    }

    void TearDown() override
    {
        if (m_session)
            MsiCloseHandle(m_session);
        SetLanguageSetting(0);
        UnregisterShellExtension();
        GhostscriptTest::TearDown();
    }

    static void SetLanguageSetting(DWORD index)
    {
        if (index == 0)
        {
            RegDeleteKeyValueW(HKEY_CURRENT_USER, kLanguageKey, L"Language");
            return;
        }
        ASSERT_EQ(
            RegSetKeyValueW(HKEY_CURRENT_USER, kLanguageKey, L"Language", REG_DWORD, &index, sizeof(index)),
            ERROR_SUCCESS);
    }

    UniqueHModule m_library;
    Action m_action = nullptr;
    MSIHANDLE m_session = 0;
};
} // namespace

TEST_F(UninstallGhostscriptTest, AsksInTheUiLanguageAndRemovesOnlyOnYes)
{
    struct Case
    {
        const char* name;
        DWORD language;
        const wchar_t* instruction;
        const wchar_t* answer;
        std::vector<std::wstring> captions;
        bool onThreadWithoutCom;
        RunList runs;
    };
    const Case cases[] = {
        {"No", 0, kEnglishQuestion, L"No", {L"Yes", L"No"}, false, {}},
        {"Yes", 5, kEnglishQuestion, L"Yes", {L"Yes", L"No"}, false, {"9.52-32 /S", "9.26-32 /S"}},
        {"Ja, in German", 7, kGermanQuestion, L"Ja", {L"Ja", L"Nein"}, false, {"9.52-32 /S", "9.26-32 /S"}},
        {"Yes, on a thread without COM",
         0,
         kEnglishQuestion,
         L"Yes",
         {L"Yes", L"No"},
         true,
         {"9.52-32 /S", "9.26-32 /S"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClearAll();
        Install(L"9.26", KEY_WOW64_32KEY);
        Install(L"9.52", KEY_WOW64_32KEY);
        SetLanguageSetting(c.language);
        QuestionClicker clicker(c.instruction, c.answer);
        UINT result = 1;
        if (c.onThreadWithoutCom)
            std::thread([&] { result = m_action(m_session); }).join();
        else
            result = m_action(m_session);

        EXPECT_EQ(result, 0u);
        EXPECT_TRUE(clicker.Answered());
        EXPECT_EQ(clicker.Captions(), c.captions);
        EXPECT_EQ(Runs(), c.runs);
    }
}

TEST_F(UninstallGhostscriptTest, WithoutTheResourceLibraryTheQuestionStillAnswers)
{
    // A fresh load of the DLL that finds no resource library: no texts, no
    // images, no window icon; the buttons are there all the same.
    UnregisterShellExtension();
    Install(L"9.26", KEY_WOW64_32KEY);
    Install(L"9.52", KEY_WOW64_32KEY);
    QuestionClicker clicker(L"", L""); // the first button without a caption: Yes
    EXPECT_EQ(m_action(m_session), 0u);
    EXPECT_TRUE(clicker.Answered());
    EXPECT_EQ(clicker.Captions(), (std::vector<std::wstring>{L"", L""}));
    EXPECT_EQ(Runs(), (RunList{"9.52-32 /S", "9.26-32 /S"}));
}

namespace
{
enum class Apartment
{
    None,
    SingleThreaded,
    Multithreaded,
};

void PrintTo(Apartment apartment, std::ostream* out)
{
    static const char* const names[] = {"no apartment", "a single-threaded apartment", "the MTA"};
    *out << names[static_cast<int>(apartment)];
}

// The calling thread's apartment, as entering a single-threaded one answers
// (and left again when it was entered). CoGetApartmentType is not on Vista.
Apartment ApartmentOfThisThread()
{
    const HRESULT hr = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (SUCCEEDED(hr))
        CoUninitialize();
    return hr == S_OK      ? Apartment::None
           : hr == S_FALSE ? Apartment::SingleThreaded
                           : Apartment::Multithreaded;
}

// The apartment of the thread when its first top-level window, the action's
// dialog, is created: where the dialog makes its button images through WIC.
std::optional<Apartment> s_apartmentAtDialog;

LRESULT CALLBACK NoteApartmentAtDialog(int code, WPARAM window, LPARAM details)
{
    if (code == HCBT_CREATEWND && !s_apartmentAtDialog &&
        !reinterpret_cast<const CBT_CREATEWNDW*>(details)->lpcs->hwndParent)
        s_apartmentAtDialog = ApartmentOfThisThread();
    return CallNextHookEx(nullptr, code, window, details);
}

using ActionApartmentTest = UninstallGhostscriptTest;
} // namespace

TEST_F(ActionApartmentTest, ShowsItsDialogInAnApartmentOfItsOwnAndLeavesTheThreadAsItWas)
{
    // Windows Installer's thread has no apartment in a per-user installation,
    // and a thread without one cannot create the imaging factory that the
    // dialog's button images need. Wine's task dialog puts its buttons where
    // the library binds none, so the images themselves are not made here:
    // the apartment that the dialog is created in is what the test sees.
    struct Case
    {
        const char* action;
        const wchar_t* instruction;
        bool inMultithreadedApartment; // else the thread has no COM at all
    };
    const wchar_t* const cachePrompt = L"Clear the thumbnails and icons that GlintPane left behind?";
    const Case cases[] = {
        {"UninstallGhostscript", kEnglishQuestion, false},
        {"UninstallGhostscript", kEnglishQuestion, true},
        {"ClearThumbnailCacheAtRemoval", cachePrompt, false},
        {"ClearThumbnailCacheAtRemoval", cachePrompt, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.action << (c.inMultithreadedApartment ? " in the MTA" : " without COM"));
        const auto action =
            reinterpret_cast<Action>(reinterpret_cast<void*>(GetProcAddress(m_library.Get(), c.action)));
        ASSERT_NE(action, nullptr);
        QuestionClicker clicker(c.instruction, L"No");
        s_apartmentAtDialog.reset();
        UINT result = 1;
        Apartment before = Apartment::None, after = Apartment::None;
        std::thread(
            [&]
            {
                if (c.inMultithreadedApartment)
                    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
                before = ApartmentOfThisThread();
                const HHOOK hook =
                    SetWindowsHookExW(WH_CBT, NoteApartmentAtDialog, nullptr, GetCurrentThreadId());
                result = action(m_session);
                UnhookWindowsHookEx(hook);
                after = ApartmentOfThisThread();
                if (c.inMultithreadedApartment)
                    CoUninitialize();
            })
            .join();
        EXPECT_EQ(result, 0u);
        EXPECT_TRUE(clicker.Answered()) << "no dialog";
        EXPECT_EQ(before, c.inMultithreadedApartment ? Apartment::Multithreaded : Apartment::None);
        const Apartment expected =
            c.inMultithreadedApartment ? Apartment::Multithreaded : Apartment::SingleThreaded;
        ASSERT_TRUE(s_apartmentAtDialog) << "no dialog window was created";
        EXPECT_EQ(*s_apartmentAtDialog, expected) << "the thread's apartment when the dialog was created";
        EXPECT_EQ(after, before) << "the action did not leave the thread's apartment as it found it";
    }
}

namespace
{
using GhostscriptInstallTest = UninstallGhostscriptTest;
} // namespace

TEST_F(GhostscriptInstallTest, MsiexecRunsTheActionAndTheClickerAnswersIt)
{
    const std::wstring msi = TestProgramFolder() + L"installer\\GhostscriptRemoval.msi";
    const std::wstring log = TestProgramFolder() + L"installer\\" + ProgramBaseName() + L".log";
    struct Case
    {
        const char* name;
        DWORD language;
        const wchar_t* instruction;
        const wchar_t* answer;
        std::vector<std::wstring> captions;
        RunList runs32;
        RunList runsBoth; // on 64-bit Windows, with 9.50 also in the 64-bit view
        Uninstaller kind = Uninstaller::Removing;
    };
    const Case cases[] = {
        {"No", 0, kEnglishQuestion, L"No", {L"Yes", L"No"}, {}, {}},
        {"Ja, in German",
         7,
         kGermanQuestion,
         L"Ja",
         {L"Ja", L"Nein"},
         {"9.52-32 /S", "9.26-32 /S"},
         {"9.52-32 /S", "9.50-64 /S", "9.26-32 /S"}},
        {"Yes, with uninstallers that hand over to a copy that starts a helper",
         5,
         kEnglishQuestion,
         L"Yes",
         {L"Yes", L"No"},
         {"9.52-32 /S", "9.52-32 /S /handed-over", "9.26-32 /S", "9.26-32 /S /handed-over"},
         {"9.52-32 /S", "9.52-32 /S /handed-over", "9.50-64 /S", "9.50-64 /S /handed-over", "9.26-32 /S",
          "9.26-32 /S /handed-over"},
         Uninstaller::HandingOver},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A run that stopped early may have left the product installed.
        RunMsiexec(L"/x \"" + msi + L"\" /qn");
        ClearAll();
        std::filesystem::create_directories(std::filesystem::path(m_root));
        Install(L"9.26", KEY_WOW64_32KEY, c.kind);
        Install(L"9.52", KEY_WOW64_32KEY, c.kind);
        if (IsWow64())
            Install(L"9.50", KEY_WOW64_64KEY, c.kind);
        SetLanguageSetting(c.language);
        {
            QuestionClicker clicker(c.instruction, c.answer);
            EXPECT_EQ(RunMsiexec(L"/i \"" + msi + L"\" /qn /l*v \"" + log + L"\""), 0u)
                << "see " << Utf8(log);
            EXPECT_TRUE(clicker.Answered());
            EXPECT_EQ(clicker.Captions(), c.captions);
        }
        EXPECT_EQ(Runs(), IsWow64() ? c.runsBoth : c.runs32);
        if (c.kind == Uninstaller::HandingOver)
        {
            EXPECT_TRUE(HelperStays(L"9.52", KEY_WOW64_32KEY)) << "the install waited for the helper";
            EXPECT_TRUE(HelperStays(L"9.26", KEY_WOW64_32KEY)) << "the install waited for the helper";
        }
        EXPECT_EQ(RunMsiexec(L"/x \"" + msi + L"\" /qn"), 0u);
    }
}
