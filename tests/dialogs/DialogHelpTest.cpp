#include "tests/dialogs/DialogTestSupport.h"

#include "core/Holders.h"
#include "dialogs/ContextHelp.h"
#include "resources/Languages.h"
#include "ui/WindowProperties.h"

#include <gtest/gtest.h>

#include <tlhelp32.h>

#include <string>

namespace
{
constexpr UINT kProgressTemplate = 10100;
constexpr WORD kButtonId = 1101;

const std::vector<TemplateControl> kControls = {
    {0x0080, nullptr, L"Press", kButtonId, BS_PUSHBUTTON, 0, 10, 10, 60, 14},
};

HELPINFO HelpAt(POINT screenPoint, int controlId, HANDLE item)
{
    HELPINFO info = {};
    info.cbSize = sizeof(info);
    info.iContextType = HELPINFO_WINDOW;
    info.iCtrlId = controlId;
    info.hItemHandle = item;
    info.MousePos = screenPoint;
    return info;
}

POINT CentreOf(HWND window)
{
    RECT area = {};
    GetWindowRect(window, &area);
    return {(area.left + area.right) / 2, (area.top + area.bottom) / 2};
}

constexpr POINT kOutside = {-5000, -5000};

// The shell's "open" command for https addresses, pointed at a copy of the
// start recorder for the length of a test, and put back afterwards.
class RecordedBrowser
{
public:
    RecordedBrowser()
    {
        wchar_t self[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        const std::wstring folder(self, wcsrchr(self, L'\\') + 1);
        m_recorder = folder + L"HelpPageRecorder.exe";
        CopyFileW((folder + L"StartRecorder.exe").c_str(), m_recorder.c_str(), FALSE);
        DeleteFileW(Record().c_str());

        RegCreateKeyExW(HKEY_CLASSES_ROOT, kCommandKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, m_key.Put(), nullptr);
        wchar_t previous[1024] = {};
        DWORD size = sizeof(previous);
        m_hadCommand = RegQueryValueExW(m_key.Get(), L"", nullptr, nullptr, reinterpret_cast<BYTE*>(previous),
                                        &size) == ERROR_SUCCESS;
        m_previous = previous;
        SetCommand(L"\"" + m_recorder + L"\" \"%1\"");
    }
    ~RecordedBrowser()
    {
        if (m_hadCommand)
            SetCommand(m_previous);
        EndRecorders();
        DeleteFileW(Record().c_str());
        DeleteFileW(m_recorder.c_str());
    }

    // The command line the recorder was started with; empty when it did not start.
    std::string WaitForCommandLine(DWORD patience = 5000) const
    {
        for (DWORD waited = 0; waited < patience; waited += 50)
        {
            const UniqueResource<HANDLE, HolderDetail::CloseHandleValue, HolderDetail::InvalidHandle> file(
                CreateFileW(Record().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                OPEN_EXISTING, 0, nullptr));
            char text[2048] = {};
            DWORD read = 0;
            if (file && ReadFile(file.Get(), text, sizeof(text) - 1, &read, nullptr) &&
                read > 0)
                return std::string(text, read).substr(0, std::string(text, read).find('\n'));
            Sleep(50);
        }
        return {};
    }

private:
    static constexpr const wchar_t* kCommandKey = L"https\\shell\\open\\command";

    std::wstring Record() const { return m_recorder + L".txt"; }
    void SetCommand(const std::wstring& command)
    {
        RegSetValueExW(m_key.Get(), L"", 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                       static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
    }
    // The recorders this test started, found by their file name.
    static void EndRecorders()
    {
        const UniqueToolhelpSnapshot snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
        PROCESSENTRY32W entry = {};
        entry.dwSize = sizeof(entry);
        for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more; more = Process32NextW(snapshot.Get(), &entry))
        {
            if (_wcsicmp(entry.szExeFile, L"HelpPageRecorder.exe") != 0)
                continue;
            const UniqueHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID));
            if (process && TerminateProcess(process.Get(), 0))
                WaitForSingleObject(process.Get(), 5000);
        }
    }

    std::wstring m_recorder;
    UniqueHKEY m_key;
    bool m_hadCommand = false;
    std::wstring m_previous;
};

class DialogHelp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetLanguage(5);
        m_dialog.Create(nullptr, 0);
        ASSERT_NE(m_dialog.m_hWnd, nullptr);
    }

    LRESULT SendHelp(const HELPINFO& info)
    {
        return CDialog::DialogProc(m_dialog.m_hWnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    }

    TestDialog m_dialog{kProgressTemplate};
};
} // namespace

TEST(HelpFile, LiesInTheInstallFolderWithOneSeparator)
{
    const struct
    {
        const wchar_t* folder;
        const wchar_t* path;
    } cases[] = {
        {L"C:\\Program Files\\GlintPane\\", L"C:\\Program Files\\GlintPane\\GlintPane.chm"},
        {L"C:\\Program Files\\GlintPane", L"C:\\Program Files\\GlintPane\\GlintPane.chm"},
        {L"C:/GlintPane/", L"C:/GlintPane/GlintPane.chm"},
        // No install folder: no help file, rather than one at the drive's root.
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HelpFilePath(c.folder), c.path) << c.folder;
}

TEST(OnlineHelp, AddressIsTheSettingsServerWithTheContextInDecimal)
{
    EXPECT_EQ(OnlineHelpAddress(4711), L"" GLINT_ONLINE_HELP_SERVER "/glintpanehelp/index.htm?context=4711");
    EXPECT_EQ(OnlineHelpAddress(4711).rfind(L"https://", 0), 0u);
}

TEST_F(DialogHelp, WithoutHelpInfoNothingIsHandled)
{
    SetWindowLongPtrW(m_dialog.m_hWnd, DWLP_MSGRESULT, 5);
    EXPECT_EQ(CDialog::DialogProc(m_dialog.m_hWnd, WM_HELP, 0, 0), 0);
    EXPECT_EQ(GetWindowLongPtrW(m_dialog.m_hWnd, DWLP_MSGRESULT), 0);
    EXPECT_TRUE(m_dialog.m_helpQuestions.empty());
}

TEST_F(DialogHelp, HelpIdIsAskedForTheControlThenForTheHelpIdProperty)
{
    const DialogTemplate withButton(L"Buttons", kControls);
    TestDialog dialog;
    const UniqueHWnd window(dialog.CreateIndirect(withButton.Get(), nullptr, 0));
    ASSERT_TRUE(window);
    const HWND button = GetDlgItem(window.Get(), kButtonId);
    SetPropW(window.Get(), kPropHelpID, reinterpret_cast<HANDLE>(900));

    const struct
    {
        POINT point;
        int controlId;
        HANDLE item;
        std::vector<UINT> questions;
    } cases[] = {
        // Outside the dialog, no control id, the dialog as the item: the
        // dialog's "HelpID" after the control id 0.
        {kOutside, 0, window.Get(), {0, 900}},
        {kOutside, 0, nullptr, {0, 900}},
        // The control id comes from HELPINFO, then from its item.
        {kOutside, 77, window.Get(), {77}},
        {kOutside, 0, button, {kButtonId}},
        // The control under the point wins.
        {CentreOf(button), 77, nullptr, {kButtonId}},
    };
    for (const auto& c : cases)
    {
        dialog.m_helpQuestions.clear();
        EXPECT_EQ(CDialog::DialogProc(window.Get(), WM_HELP, 0,
                                      reinterpret_cast<LPARAM>(&static_cast<const HELPINFO&>(
                                          HelpAt(c.point, c.controlId, c.item)))),
                  TRUE);
        EXPECT_EQ(dialog.m_helpQuestions, c.questions) << c.controlId;
    }

    // An answer equal to the control id, not marked handled, asks again with
    // the "HelpID" of the window under the point (the button has none: the dialog's).
    dialog.m_helpContexts[kButtonId] = {kButtonId, false};
    dialog.m_helpQuestions.clear();
    const HELPINFO onButton = HelpAt(CentreOf(button), 0, nullptr);
    CDialog::DialogProc(window.Get(), WM_HELP, 0, reinterpret_cast<LPARAM>(&onButton));
    EXPECT_EQ(dialog.m_helpQuestions, (std::vector<UINT>{kButtonId, 900}));
    SetPropW(button, kPropHelpID, reinterpret_cast<HANDLE>(901));
    dialog.m_helpQuestions.clear();
    CDialog::DialogProc(window.Get(), WM_HELP, 0, reinterpret_cast<LPARAM>(&onButton));
    EXPECT_EQ(dialog.m_helpQuestions, (std::vector<UINT>{kButtonId, 901}));
    RemovePropW(button, kPropHelpID);
    RemovePropW(window.Get(), kPropHelpID);
}

TEST_F(DialogHelp, WithoutAnAnswerTheOwnersDialogIsAskedForTheTemplateId)
{
    const DialogTemplate ownerTemplate(L"Owner");
    TestDialog owner;
    const UniqueHWnd ownerWindow(owner.CreateIndirect(ownerTemplate.Get(), nullptr, 0));
    TestDialog child(kProgressTemplate);
    child.Create(ownerWindow.Get(), 0);
    ASSERT_NE(child.m_hWnd, nullptr);

    const RecordedBrowser browser;
    // The owner's answer counts only when it marks it handled.
    owner.m_helpContexts[kProgressTemplate] = {55, false};
    const HELPINFO outside = HelpAt(kOutside, 0, child.m_hWnd);
    EXPECT_EQ(CDialog::DialogProc(child.m_hWnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&outside)), TRUE);
    EXPECT_EQ(owner.m_helpQuestions, std::vector<UINT>{kProgressTemplate});

    // A root child marked for online help shows the page of the owner's answer.
    owner.m_helpContexts[kProgressTemplate] = {55, true};
    const UniqueHWnd marker(CreateWindowExW(0, L"STATIC", L"", WS_CHILD, 0, 0, 1, 1, ownerWindow.Get(), nullptr,
                                            nullptr, nullptr));
    SetPropW(marker.Get(), kPropHelpType, reinterpret_cast<HANDLE>(1));
    SetPropW(marker.Get(), kPropValue, reinterpret_cast<HANDLE>(1));
    EXPECT_EQ(CDialog::DialogProc(child.m_hWnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&outside)), TRUE);
    const std::string commandLine = browser.WaitForCommandLine();
    EXPECT_NE(commandLine.find(GLINT_ONLINE_HELP_SERVER "/glintpanehelp/index.htm?context=55"), std::string::npos)
        << commandLine;
    EXPECT_EQ(FindWindowW(L"HH Parent", nullptr), nullptr);
    RemovePropW(marker.Get(), kPropHelpType);
    RemovePropW(marker.Get(), kPropValue);
    DestroyWindow(child.m_hWnd);
}

TEST_F(DialogHelp, DefaultHelpContextsShowNothingAndStillAnswer)
{
    const RecordedBrowser browser;
    const HELPINFO outside = HelpAt(kOutside, 0, m_dialog.m_hWnd);
    EXPECT_EQ(SendHelp(outside), TRUE);
    EXPECT_EQ(m_dialog.m_helpQuestions, (std::vector<UINT>{0, kProgressTemplate}));
    EXPECT_EQ(FindWindowW(L"HH Parent", nullptr), nullptr);
    EXPECT_TRUE(browser.WaitForCommandLine(1000).empty());
    DestroyWindow(m_dialog.m_hWnd);
}

TEST_F(DialogHelp, HelpFileOpensInHtmlHelp)
{
    m_dialog.m_helpContexts[0] = {55, true};
    const HELPINFO outside = HelpAt(kOutside, 0, m_dialog.m_hWnd);
    EXPECT_EQ(SendHelp(outside), TRUE);
    // HTML Help's window, titled by the help file itself.
    const HWND help = FindWindowW(L"HH Parent", L"GlintPane Help");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(GetWindowThreadProcessId(help, nullptr), GetCurrentThreadId());
    SendMessageW(help, WM_CLOSE, 0, 0);
    PumpMessages(100);
    EXPECT_FALSE(IsWindow(help));
    DestroyWindow(m_dialog.m_hWnd);
}
