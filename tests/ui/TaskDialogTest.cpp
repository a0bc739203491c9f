// CTaskDialog with the real task dialog of the common controls under the
// test display; captions and images come from the product's resource library
// (found through the shell extension's class key), the test messages from
// the test program's own string table.
#include "tests/ui/TaskDialogTestSupport.h"

#include "core/Holders.h"
#include "core/ProductSettings.h"
#include "core/Registry.h"
#include "resources/GdiObjectHolder.h"
#include "resources/Languages.h"
#include "resources/TifImages.h"
#include "tests/core/RegistrySandbox.h"

#include <gtest/gtest.h>

#include <imm.h>
#include <objbase.h>

#include <thread>

namespace
{
// In a remembered question the text before the first line break names the registry value that
// holds the answer, and the rest is the question shown. A text of one line therefore supplies no
// name.
constexpr UINT kRememberedQuestion = 20001;    // "TestQuestion<br>..." in English and German
constexpr UINT kWithoutLineFeed = 20002;       // English only, one line
constexpr UINT kLineFeedInEnglishOnly = 20003; // German text of one line
constexpr UINT kMissingString = 29999;

// No separator is added, so g_settingsKeyPath has to end in a backslash for Check to be a subkey
// of it. The fixture deletes this key with everything below it.
std::wstring CheckKey()
{
    return g_settingsKeyPath + L"Check";
}

// Reads the value raw, so a test can check its type and bytes, and can tell a missing value (found
// is false) from a stored zero.
RawValue StoredAnswer(const wchar_t* name)
{
    return RegistrySandbox::GetRaw(HKEY_CURRENT_USER, CheckKey().c_str(), name);
}

// One expected entry of m_buttons. The control id is what the dialog's window uses, the result id
// is what Show returns; the decoded image of an entry is not compared.
struct ExpectedButton
{
    int controlId;
    int resultId;
    UINT imageId;
};

bool operator==(const TaskDialogButton& button, const ExpectedButton& expected)
{
    return button.controlId == expected.controlId && button.resultId == expected.resultId &&
           button.imageId == expected.imageId;
}

// Holds Shift down through SendInput for its lifetime.
class ShiftHeld
{
public:
    // The key goes down here and up in the destructor, so it is released even when a failed ASSERT
    // leaves the test early. A key left down would make later tests show dialogs that should be
    // answered from memory.
    ShiftHeld() { Send(0); }
    ~ShiftHeld() { Send(KEYEVENTF_KEYUP); }
    // A copy would send a second key-up and end the hold while the first object still lives.
    ShiftHeld(const ShiftHeld&) = delete;
    ShiftHeld& operator=(const ShiftHeld&) = delete;

private:
    static void Send(DWORD flags)
    {
        INPUT input = {};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = VK_SHIFT;
        input.ki.dwFlags = flags;
        // The injected key changes the state that GetAsyncKeyState reports. The result is not
        // looked at here; the test that uses the class asserts the key state itself.
        SendInput(1, &input, sizeof(input));
    }
};

// Counts what reaches the dialog's saved procedure, behind the library's subclass.
struct CancelRecord
{
    // Has to be set before RecordCancel receives its first message, because every message is
    // forwarded to it.
    WNDPROC original = nullptr;
    int cancelCommands = 0;
    int closeCommands = 0;
};
// A window procedure has no parameter for a caller's data, so the record is a static. It serves
// one dialog at a time.
CancelRecord s_cancelRecord;

// Stands in for the saved procedure: whatever the library's subclass swallows is not counted here,
// and whatever it passes on is counted and then handled as usual.
LRESULT CALLBACK RecordCancel(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL)
        ++s_cancelRecord.cancelCommands;
    // Compares the whole wParam, which fits because the tests post exactly SC_CLOSE.
    if (message == WM_SYSCOMMAND && wParam == SC_CLOSE)
        ++s_cancelRecord.closeCommands;
    return CallWindowProcW(s_cancelRecord.original, window, message, wParam, lParam);
}

// Puts the recorder between the library's subclass and the saved procedure.
void RecordCancelBehindSubclass(HWND dialog)
{
    // Clears the counts of the previous case too. This has to come before the next line, as it
    // also resets the forwarding target.
    s_cancelRecord = {};
    // The property exists only once the library has subclassed the dialog, so this function
    // belongs in a hook that runs after the construction notification. Earlier, it would save a
    // null procedure.
    s_cancelRecord.original = reinterpret_cast<WNDPROC>(GetPropW(dialog, L"GPdefWndProc"));
    // Only the property changes. The window's own procedure stays the library's subclass, which
    // now calls the recorder where it would have called the saved procedure.
    SetPropW(dialog, L"GPdefWndProc", reinterpret_cast<HANDLE>(RecordCancel));
}

// Posts both messages, so they go through the dialog's message loop in this order and are not
// handled inside this call.
void PostCancelAndClose(HWND dialog)
{
    PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// A plain top-level window that records the WM_HELP it receives.
struct HelpRecord
{
    int calls = 0;
    HELPINFO info = {};
};
// Static for the same reason as the cancel record; a test resets it before it shows its dialog.
HelpRecord s_helpRecord;

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_HELP)
    {
        ++s_helpRecord.calls;
        // Copies the structure, because the sender's HELPINFO can be gone once the message has
        // been answered.
        s_helpRecord.info = *reinterpret_cast<HELPINFO*>(lParam);
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Makes a visible owner of exactly the given size. A bare popup has no caption or frame that would
// impose a minimum, so even 0 by 0 is kept.
UniqueHWnd MakeOwner(int x, int y, int width, int height)
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = OwnerProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"GlintPaneTestOwner";
    // From the second call on the class already exists and registering it fails, which does no
    // harm: the window is created by class name, and the class has the same procedure each time.
    RegisterClassW(&windowClass);
    return UniqueHWnd(CreateWindowExW(0, windowClass.lpszClassName, L"Owner", WS_POPUP | WS_VISIBLE, x, y,
                                      width, height, nullptr, nullptr, windowClass.hInstance, nullptr));
}

RECT WindowRect(HWND window)
{
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect;
}

// Each test starts and ends without remembered answers. Clearing before the test as well covers
// values left by a run that was cut short.
class TaskDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, CheckKey().c_str()); }
    void TearDown() override
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, CheckKey().c_str());
        // Puts English back even if a test ended while another language was set.
        SetLanguage(5);
    }
};
} // namespace

// Buttons asked for by flag become entries with control ids counted up from 100, apart from their
// result ids. Yes and No become 100 and 101; pressing 101 gives result 7, which is IDNO.
TEST_F(TaskDialogTest, CommonButtonsBecomeCaptionedCustomButtons)
{
    struct Case
    {
        const char* name;
        // Pairs of result id and image id, added with AddButton before Show turns the flags into
        // entries.
        std::vector<std::pair<int, UINT>> own;
        int commonButtons;
        // Given as a result id, where 0 means none. The dialog must report the matching control
        // id: IDNO becomes 101, and 0 leaves the first button, 100.
        int defaultButton;
        std::vector<ExpectedButton> buttons;
        std::vector<std::wstring> captions;
        int defaultControlId;
        // A control id, while the next field is the result id expected for it.
        int press;
        int result;
    };
    // An entry the caller added is not doubled by its flag: with own entries 6 and 7, No keeps
    // image 136 instead of 140. Cancel and Close share result id 2, so all six flags give five
    // entries and Retry gets control id 104.
    const Case cases[] = {
        {"Yes and No",
         {},
         TDCBF_YES_BUTTON | TDCBF_NO_BUTTON,
         0,
         {{100, 6, 130}, {101, 7, 140}},
         {L"Yes", L"No"},
         100,
         101,
         7},
        {"own buttons keep their images",
         {{6, 130}, {7, 136}},
         TDCBF_YES_BUTTON | TDCBF_NO_BUTTON,
         0,
         {{100, 6, 130}, {101, 7, 136}},
         {L"Yes", L"No"},
         100,
         100,
         6},
        {"Cancel and Close are one button",
         {},
         TDCBF_CANCEL_BUTTON | TDCBF_CLOSE_BUTTON,
         0,
         {{100, 2, 136}},
         {L"Cancel"},
         100,
         100,
         2},
        {"a default given as result id",
         {},
         TDCBF_YES_BUTTON | TDCBF_NO_BUTTON,
         IDNO,
         {{100, 6, 130}, {101, 7, 140}},
         {L"Yes", L"No"},
         101,
         100,
         6},
        {"all six in table order",
         {},
         TDCBF_OK_BUTTON | TDCBF_YES_BUTTON | TDCBF_NO_BUTTON | TDCBF_CANCEL_BUTTON | TDCBF_RETRY_BUTTON |
             TDCBF_CLOSE_BUTTON,
         0,
         {{100, 1, 130}, {101, 6, 130}, {102, 7, 140}, {103, 2, 136}, {104, 4, 119}},
         {L"OK", L"Yes", L"No", L"Cancel", L"Retry"},
         100,
         104,
         4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScriptedTaskDialog dialog;
        for (const auto& [resultId, imageId] : c.own)
            dialog.AddButton(resultId, imageId);
        dialog.m_config.nDefaultButton = c.defaultButton;
        std::vector<DialogControl> buttons;
        LRESULT defaultId = 0;
        size_t found = 0, bound = 0;
        // Both counts are taken while the dialog exists, because the wrappers are gone by the time
        // Show returns.
        dialog.m_afterConstructed = [&](HWND window)
        {
            found = FindTaskDialogButtons(window).size();
            bound = dialog.m_imageButtons.size();
        };
        // The buttons and the default id are read before the press, which ends the dialog.
        dialog.m_onCreated = [&](HWND window)
        {
            buttons = ControlsOf(window, L"Button");
            defaultId = SendMessageW(window, DM_GETDEFID, 0, 0);
            Press(window, c.press);
        };
        const TaskDialogResult result = dialog.Show(nullptr, L"Question", L"Content", c.commonButtons);

        EXPECT_EQ(result.resultId, c.result);
        EXPECT_FALSE(result.answeredFromMemory);
        EXPECT_FALSE(result.failed);
        // Stops the test on a wrong count, since the loop below indexes both lists.
        ASSERT_EQ(dialog.m_buttons.size(), c.buttons.size());
        for (size_t i = 0; i < c.buttons.size(); ++i)
            EXPECT_TRUE(dialog.m_buttons[i] == c.buttons[i]) << "entry " << i;
        ASSERT_EQ(buttons.size(), c.captions.size());
        for (size_t i = 0; i < c.captions.size(); ++i)
        {
            EXPECT_EQ(buttons[i].id, c.buttons[i].controlId);
            EXPECT_EQ(buttons[i].text, c.captions[i]);
        }
        // DM_GETDEFID answers with DC_HASDEFID in the high word and the control id of the default
        // button in the low word.
        EXPECT_EQ(HIWORD(defaultId), DC_HASDEFID);
        EXPECT_EQ(LOWORD(defaultId), c.defaultControlId);
        // Under Wine the walk finds no button windows, so none is bound.
        EXPECT_EQ(bound, found);
        EXPECT_TRUE(dialog.m_imageButtons.empty()) << "the wrappers outlived the dialog";
    }
}

// With neither flags nor own entries m_buttons stays empty, and the OK button comes from the
// common controls with id IDOK instead of one counted from 100.
TEST_F(TaskDialogTest, WithoutButtonsTheDialogsOwnOkAnswersAndCancelPasses)
{
    ScriptedTaskDialog dialog;
    std::vector<DialogControl> buttons;
    // The recorder has to be in place before the next hook posts the two messages, or they would
    // pass uncounted.
    dialog.m_afterConstructed = RecordCancelBehindSubclass;
    dialog.m_onCreated = [&](HWND window)
    {
        buttons = ControlsOf(window, L"Button");
        PostCancelAndClose(window);
        Press(window, IDOK);
    };
    const TaskDialogResult result = dialog.Show(nullptr, L"Message", nullptr, 0);

    EXPECT_EQ(result.resultId, IDOK);
    EXPECT_FALSE(result.failed);
    ASSERT_EQ(buttons.size(), 1u);
    EXPECT_EQ(buttons[0].id, IDOK);
    // Nothing to protect: the library's subclass passes both on.
    EXPECT_EQ(s_cancelRecord.cancelCommands, 1);
    // One each: neither message was swallowed, and neither arrived twice.
    EXPECT_EQ(s_cancelRecord.closeCommands, 1);
}

// A dialog with Yes and No has no Cancel answer, so closing it must not produce one. Without
// TDF_ALLOW_DIALOG_CANCELLATION the subclass drops both messages, and the later press on 101 still
// gives IDNO.
TEST_F(TaskDialogTest, CancelAndCloseAreSwallowedUnlessCancellingIsAllowed)
{
    struct Case
    {
        const char* name;
        DWORD extraFlags;
        UINT message;
        WPARAM wParam;
        int passed; // how often the message reached the dialog's own procedure
        int result; // 0: not checked
    };
    const Case cases[] = {
        {"Cancel command", 0, WM_COMMAND, IDCANCEL, 0, IDNO},
        {"Close command", 0, WM_SYSCOMMAND, SC_CLOSE, 0, IDNO},
        // Wine's dialog itself ignores a Cancel command without a Cancel button.
        {"Cancel command, cancelling allowed", TDF_ALLOW_DIALOG_CANCELLATION, WM_COMMAND, IDCANCEL, 1, 0},
        {"Close command, cancelling allowed", TDF_ALLOW_DIALOG_CANCELLATION, WM_SYSCOMMAND, SC_CLOSE, 1,
         IDCANCEL},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScriptedTaskDialog dialog;
        // Added with OR, so that flags already set in the configuration stay.
        dialog.m_config.dwFlags |= c.extraFlags;
        WNDPROC installed = nullptr;
        dialog.m_afterConstructed = [&](HWND window)
        {
            installed = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
            RecordCancelBehindSubclass(window);
        };
        dialog.m_onCreated = [&](HWND window)
        {
            // Comes before the press: an answer of IDNO then shows that the dialog survived the
            // message.
            PostMessageW(window, c.message, c.wParam, 0);
            Press(window, 101);
        };
        const TaskDialogResult result =
            dialog.Show(nullptr, L"Question", nullptr, TDCBF_YES_BUTTON | TDCBF_NO_BUTTON);

        EXPECT_EQ(installed, &CTaskDialog::TaskDialogSubclassProc);
        EXPECT_EQ(c.message == WM_COMMAND ? s_cancelRecord.cancelCommands : s_cancelRecord.closeCommands,
                  c.passed);
        // With 0 the answer is left open, since it depends on how the dialog itself treats a
        // Cancel command that gets through.
        if (c.result)
        {
            EXPECT_EQ(result.resultId, c.result);
        }
        EXPECT_FALSE(result.failed);
    }
}

// Without given content, the text after the line break becomes the content and blank lines between
// are dropped. Given content prevents the split, so "Two\nlines" stays whole as the instruction.
TEST_F(TaskDialogTest, TwoLineInstructionSplitsIntoInstructionAndContent)
{
    struct Case
    {
        const wchar_t* instruction;
        const wchar_t* content;
        std::vector<std::wstring> texts;
        // Whether TDF_SIZE_TO_CONTENT is set afterwards. "Only line\n" sets it although no second
        // text results.
        bool sizeToContent;
    };
    const Case cases[] = {
        {L"First line\n\nSecond line", nullptr, {L"First line", L"Second line"}, true},
        {L"Only line\n", nullptr, {L"Only line"}, true},
        {L"No line feed", nullptr, {L"No line feed"}, false},
        {L"Two\nlines", L"Given", {L"Two\nlines", L"Given"}, true},
    };
    for (const Case& c : cases)
    {
        // The lengths 23, 10, 12 and 9 all differ, so the number is enough to tell the cases
        // apart.
        SCOPED_TRACE(testing::Message() << "instruction of " << wcslen(c.instruction) << " characters");
        ScriptedTaskDialog dialog;
        std::vector<std::wstring> texts;
        dialog.m_onCreated = [&](HWND window)
        {
            for (const DialogControl& control : ControlsOf(window, L"Static"))
                if (!control.text.empty())
                    texts.push_back(control.text);
            Press(window, 100);
        };
        EXPECT_EQ(dialog.Show(nullptr, c.instruction, c.content, TDCBF_OK_BUTTON).resultId, IDOK);
        EXPECT_EQ(texts, c.texts);
        EXPECT_EQ((dialog.m_config.dwFlags & TDF_SIZE_TO_CONTENT) != 0, c.sizeToContent);
    }
}

// The steps share one registry value and build on each other: store the answer, use it, forget it,
// ask again. Their order cannot be changed.
TEST_F(TaskDialogTest, RemembersTheAnswerWhileTheBoxIsCleared)
{
    // First time: the box starts ticked; clearing it keeps the answer.
    {
        ScriptedTaskDialog dialog;
        dialog.m_checkId = kRememberedQuestion;
        // -1 is no check state, so the test also fails if the hook never ran.
        LRESULT initialCheck = -1;
        std::vector<std::wstring> texts;
        dialog.m_onCreated = [&](HWND window)
        {
            initialCheck = SendMessageW(VerificationBoxOf(window), BM_GETCHECK, 0, 0);
            for (const DialogControl& control : ControlsOf(window, L"Static"))
                texts.push_back(control.text);
            // The first FALSE clears the box, the second keeps the focus off it. It has to precede
            // the press, because the box's state at the end decides whether the answer is kept.
            PostMessageW(window, TDM_CLICK_VERIFICATION, FALSE, FALSE);
            Press(window, 101);
        };
        const TaskDialogResult result =
            dialog.Show(nullptr, nullptr, nullptr, TDCBF_YES_BUTTON | TDCBF_NO_BUTTON);
        EXPECT_EQ(result.resultId, IDNO);
        EXPECT_FALSE(result.answeredFromMemory);
        EXPECT_EQ(initialCheck, BST_CHECKED);
        // The value name's line is not shown.
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts[0], L"Keep the answer to this test question?");
        const RawValue stored = StoredAnswer(L"TestQuestion");
        ASSERT_TRUE(stored.found);
        EXPECT_EQ(stored.type, static_cast<DWORD>(REG_DWORD));
        // The result id is stored, not the control id 101: IDNO is 7, which as a little-endian
        // DWORD is the bytes 7, 0, 0, 0.
        EXPECT_EQ(stored.bytes, (std::vector<BYTE>{IDNO, 0, 0, 0}));
    }
    // Then the answer comes from memory, without a dialog, in any UI language.
    {
        SetLanguage(7);
        ScriptedTaskDialog dialog;
        dialog.m_checkId = kRememberedQuestion;
        const TaskDialogResult result =
            dialog.Show(nullptr, nullptr, nullptr, TDCBF_YES_BUTTON | TDCBF_NO_BUTTON);
        EXPECT_EQ(result.resultId, IDNO);
        EXPECT_TRUE(result.answeredFromMemory);
        EXPECT_FALSE(result.failed);
        EXPECT_FALSE(dialog.m_shown);
        EXPECT_EQ(g_languageIndex, 7) << "the UI language is switched back";
        SetLanguage(5);
    }
    // Shift shows it anyway, with the box cleared; ticking it forgets the answer.
    {
        // Held to the end of this block only, so the last dialog of the test runs without Shift.
        const ShiftHeld shift;
        // The high bit means the key is down now. Checking it first keeps a display that ignores
        // injected keys from looking like a failure of the dialog.
        ASSERT_TRUE(GetAsyncKeyState(VK_SHIFT) & 0x8000) << "Shift sent with SendInput is not seen as down";
        ScriptedTaskDialog dialog;
        dialog.m_checkId = kRememberedQuestion;
        LRESULT initialCheck = -1;
        dialog.m_onCreated = [&](HWND window)
        {
            initialCheck = SendMessageW(VerificationBoxOf(window), BM_GETCHECK, 0, 0);
            PostMessageW(window, TDM_CLICK_VERIFICATION, TRUE, FALSE);
            Press(window, 100);
        };
        const TaskDialogResult result =
            dialog.Show(nullptr, nullptr, nullptr, TDCBF_YES_BUTTON | TDCBF_NO_BUTTON);
        EXPECT_TRUE(dialog.m_shown);
        EXPECT_EQ(result.resultId, IDYES);
        EXPECT_FALSE(result.answeredFromMemory);
        EXPECT_EQ(initialCheck, BST_UNCHECKED);
        // The value is removed, not overwritten with the new answer IDYES.
        EXPECT_FALSE(StoredAnswer(L"TestQuestion").found);
    }
    // Asked again.
    ScriptedTaskDialog dialog;
    dialog.m_checkId = kRememberedQuestion;
    dialog.m_onCreated = [&](HWND window) { Press(window, 100); };
    EXPECT_EQ(dialog.Show(nullptr, nullptr, nullptr, TDCBF_YES_BUTTON | TDCBF_NO_BUTTON).resultId, IDYES);
    // Shift is up again, so the dialog can only have appeared because no answer is stored.
    EXPECT_TRUE(dialog.m_shown);
}

// The value name is taken from the English text and a missing instruction from the UI-language
// text. Each needs its line feed only when it is used, so the last case succeeds with a German
// text of one line.
TEST_F(TaskDialogTest, RememberedAnswerMessagesNeedTheirLineFeed)
{
    struct Case
    {
        const char* name;
        UINT checkId;
        int32_t language;
        const wchar_t* instruction;
        bool failed;
    };
    const Case cases[] = {
        {"English text of one line", kWithoutLineFeed, 5, nullptr, true},
        {"missing string", kMissingString, 5, nullptr, true},
        {"UI-language text of one line, instruction taken from it", kLineFeedInEnglishOnly, 7, nullptr, true},
        {"UI-language text of one line, instruction given", kLineFeedInEnglishOnly, 7, L"Given", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetLanguage(c.language);
        ScriptedTaskDialog dialog;
        dialog.m_checkId = c.checkId;
        dialog.m_onCreated = [&](HWND window) { Press(window, 100); };
        const TaskDialogResult result = dialog.Show(nullptr, c.instruction, nullptr, TDCBF_OK_BUTTON);
        EXPECT_EQ(result.failed, c.failed);
        // A message that cannot be used is refused before a dialog appears, and the result is then
        // IDCANCEL.
        EXPECT_EQ(dialog.m_shown, !c.failed);
        EXPECT_EQ(result.resultId, c.failed ? IDCANCEL : IDOK);
        SetLanguage(5);
    }
}

// A failure is reported as IDCANCEL. If that were stored, later calls would return it from memory
// and the question would not be asked again.
TEST_F(TaskDialogTest, FailedTaskDialogStoresNoAnswer)
{
    ScriptedTaskDialog dialog;
    dialog.m_checkId = kRememberedQuestion;
    dialog.m_config.cbSize = 0; // refused by TaskDialogIndirect
    const TaskDialogResult result =
        dialog.Show(nullptr, nullptr, nullptr, TDCBF_YES_BUTTON | TDCBF_NO_BUTTON);
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(result.resultId, IDCANCEL);
    EXPECT_FALSE(result.answeredFromMemory);
    EXPECT_FALSE(StoredAnswer(L"TestQuestion").found);
}

TEST_F(TaskDialogTest, CentredOverItsParentAndTopmostWithoutOne)
{
    const UniqueHWnd owner = MakeOwner(100, 120, 500, 400);
    // Has a position but no area, which makes it unusable for centring.
    const UniqueHWnd emptyOwner = MakeOwner(50, 60, 0, 0);
    struct Case
    {
        const char* name;
        HWND parent;
        // The window whose rectangle the dialog is centred in. It differs from the parent where
        // there is none or where its rectangle is empty.
        HWND reference;
        bool topmost;
    };
    // The two rules are separate: an empty parent sends the centring to the desktop, but the
    // dialog still has a parent and does not become topmost.
    const Case cases[] = {
        {"no parent", nullptr, GetDesktopWindow(), true},
        {"a parent", owner.Get(), owner.Get(), false},
        {"a parent with an empty rectangle", emptyOwner.Get(), GetDesktopWindow(), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScriptedTaskDialog dialog;
        RECT placed = {};
        LONG exStyle = 0;
        dialog.m_afterConstructed = [&](HWND window)
        {
            // Measured while the dialog exists, since its window handle is no longer valid after
            // Show.
            placed = WindowRect(window);
            exStyle = GetWindowLongW(window, GWL_EXSTYLE);
        };
        dialog.m_onCreated = [&](HWND window) { Press(window, 100); };
        dialog.Show(c.parent, L"Where am I?", nullptr, TDCBF_OK_BUTTON);

        const RECT area = WindowRect(c.reference);
        // For the owner at 100 with width 500, a dialog 300 wide belongs at 100 + (500 - 300) / 2
        // = 200. The halving is an integer division, so an odd difference loses its half pixel.
        EXPECT_EQ(placed.left, area.left + ((area.right - area.left) - (placed.right - placed.left)) / 2);
        EXPECT_EQ(placed.top, area.top + ((area.bottom - area.top) - (placed.bottom - placed.top)) / 2);
        EXPECT_EQ((exStyle & WS_EX_TOPMOST) != 0, c.topmost);
    }
}

TEST_F(TaskDialogTest, ContextHelpGoesToTheOwnerBesideItsWindow)
{
    struct Case
    {
        int ownerLeft;
        int expectedX; // from the owner's 400-pixel width
    };
    // The help position is 32 pixels left of the owner if that is still above 0, else 32 pixels
    // past its right edge. Left 33 gives 1; left 32 would give 0 and so becomes 32 + 400 + 32 =
    // 464; left 20 gives 452.
    const Case cases[] = {{20, 20 + 400 + 32}, {33, 33 - 32}, {32, 32 + 400 + 32}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "owner at x " << c.ownerLeft);
        const UniqueHWnd owner = MakeOwner(c.ownerLeft, 50, 400, 300);
        ScriptedTaskDialog dialog;
        dialog.m_helpContextId = 4321;
        HWND shown = nullptr;
        LONG exStyle = 0;
        LRESULT answer = 0;
        s_helpRecord = {};
        dialog.m_onCreated = [&](HWND window)
        {
            shown = window;
            exStyle = GetWindowLongW(window, GWL_EXSTYLE);
            // Filled with values the dialog has to replace: control id 7 becomes the help context
            // id, the null item handle becomes the dialog's window and x 5 the computed position.
            // Only y 77 passes unchanged.
            HELPINFO help = {sizeof(HELPINFO), HELPINFO_WINDOW, 7, nullptr, 0, {5, 77}};
            // Sent, not posted: the structure lives on this stack frame, and the answer is needed.
            answer = SendMessageW(window, WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
            Press(window, 100);
        };
        dialog.Show(owner.Get(), L"Help?", nullptr, TDCBF_OK_BUTTON);

        EXPECT_EQ(answer, TRUE);
        EXPECT_TRUE(exStyle & WS_EX_CONTEXTHELP);
        ASSERT_EQ(s_helpRecord.calls, 1);
        EXPECT_EQ(s_helpRecord.info.iCtrlId, 4321);
        EXPECT_EQ(s_helpRecord.info.hItemHandle, shown);
        EXPECT_EQ(s_helpRecord.info.MousePos.x, c.expectedX);
        EXPECT_EQ(s_helpRecord.info.MousePos.y, 77);
    }
}

TEST_F(TaskDialogTest, WindowIconsAreTheLibrarysOwnAndTheCallersIconSurvives)
{
    ScriptedTaskDialog dialog;
    const HICON mainIcon = LoadIconResource(101, 32, 32);
    ASSERT_NE(mainIcon, nullptr);
    dialog.m_config.hMainIcon = mainIcon;
    // Tells the common controls that hMainIcon holds an icon handle and not a resource name; the
    // two share a union.
    dialog.m_config.dwFlags |= TDF_USE_HICON_MAIN;
    HICON windowIcons[2] = {};
    dialog.m_afterConstructed = [&](HWND window)
    {
        windowIcons[0] = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_BIG, 0));
        windowIcons[1] = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_SMALL, 0));
    };
    dialog.m_onCreated = [&](HWND window) { Press(window, 100); };
    dialog.Show(nullptr, L"Icons", nullptr, TDCBF_OK_BUTTON);

    ICONINFO info = {};
    // GetIconInfo fails for a destroyed icon, so its success shows that the handle is still alive.
    // It also creates two bitmaps that the caller has to delete, as done below.
    ASSERT_TRUE(GetIconInfo(mainIcon, &info)) << "the caller's icon was destroyed while the dialog ran";
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    for (const HICON icon : windowIcons)
    {
        ASSERT_NE(icon, nullptr);
        EXPECT_NE(icon, mainIcon);
        // The same call has to fail here, and then it leaves no bitmaps to delete.
        EXPECT_FALSE(GetIconInfo(icon, &info)) << "the library's window icon outlived the dialog";
    }
}

TEST_F(TaskDialogTest, AnswersOnAThreadThatHasNoComApartmentThroughout)
{
    // The dialog itself needs no COM: its window icons are icon resources.
    // Under Wine it binds no button images (its buttons lie where the library
    // finds none); the failing imaging factory at the binding is shown on a
    // window tree of Windows' nesting. The thread turns its input method
    // off, which under Wine would give it an apartment once the dialog is
    // activated.
    TaskDialogResult result;
    // Starts as a failure, so the check after the join also fails if the hook never ran or the
    // thread left early.
    HRESULT enteredWhileShown = E_FAIL;
    // A new thread starts without an apartment, whatever the test's main thread has set up.
    std::thread(
        [&]
        {
            ASSERT_TRUE(ImmDisableIME(GetCurrentThreadId()));
            ScriptedTaskDialog dialog;
            dialog.m_onCreated = [&](HWND window)
            {
                // S_OK means that this call created the apartment. S_FALSE would mean that the
                // thread was already in one, and an apartment of another kind would give an error.
                enteredWhileShown = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
                // Every successful call, S_FALSE included, needs its own CoUninitialize.
                if (SUCCEEDED(enteredWhileShown))
                    CoUninitialize();
                Press(window, 101);
            };
            result = dialog.Show(nullptr, L"Question", L"On a thread without COM",
                                 TDCBF_YES_BUTTON | TDCBF_NO_BUTTON);
        })
        .join();
    // Read only after the join, so the thread has finished writing both variables.
    EXPECT_EQ(enteredWhileShown, S_OK) << "the thread had an apartment while the dialog was shown";
    EXPECT_FALSE(result.failed);
    EXPECT_EQ(result.resultId, IDNO);
}

TEST_F(TaskDialogTest, ItsButtonsAreThoseOfCommonControls6)
{
    // Only under the library's activation context does a task-dialog button
    // keep a bitmap; a user32 button drops it.
    ScriptedTaskDialog dialog;
    // Stays null if the dialog has no button, and the comparison at the end then fails.
    HANDLE kept = nullptr;
    const WICD2D::GdiObjectHolder bitmap(CreateBitmap(16, 16, 1, 32, nullptr));
    dialog.m_onCreated = [&](HWND window)
    {
        const std::vector<DialogControl> buttons = ControlsOf(window, L"Button");
        if (!buttons.empty())
        {
            SendMessageW(buttons[0].window, BM_SETIMAGE, IMAGE_BITMAP,
                         reinterpret_cast<LPARAM>(bitmap.Get()));
            kept = reinterpret_cast<HANDLE>(SendMessageW(buttons[0].window, BM_GETIMAGE, IMAGE_BITMAP, 0));
            // Takes the bitmap back before the dialog closes, because the holder outside still
            // owns it.
            SendMessageW(buttons[0].window, BM_SETIMAGE, IMAGE_BITMAP, 0);
        }
        // Outside the condition, so the press is made even when no button was found.
        Press(window, 100);
    };
    EXPECT_EQ(dialog.Show(nullptr, L"Version 6?", nullptr, TDCBF_OK_BUTTON).resultId, IDOK);
    EXPECT_EQ(kept, bitmap.Get());
}
