/*
 * Checks how a dialog answers a tooltip's TTN_GETDISPINFOW request: which title, text, state list
 * and icon it makes from the control's string, its window properties and the dialog's hook. The
 * fixture creates a real dialog, wraps its controls in CWnd objects and puts a plain recording
 * window in the tooltip's place. Ask sends the request through CDialog::DialogProc; the text comes
 * back in the request, while title and icon reach the recording window by TTM_SETTITLEW and are
 * kept in s_lastTitle. Ask clears that record first, so an empty one afterwards means that no
 * title was sent. One test near the end uses a real tooltip and the mouse instead.
 */
#include "tests/dialogs/DialogTestSupport.h"

#include "core/Holders.h"
#include "dialogs/ToolTips.h"
#include "core/LibraryActivation.h"
#include "resources/GdiObjectHolder.h"
#include "resources/Languages.h"
#include "resources/LocalizedStrings.h"
#include "ui/OverlayRecordCopies.h"
#include "ui/WindowProperties.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <optional>

namespace
{
constexpr int32_t kEnglish = 5, kJapanese = 12;
// Controls whose ids are strings of the resource library: two sentences, and two lines.
constexpr WORD kSentenceId = 10506, kTwoLinesId = 10507;
constexpr WORD kLinkId = 1201, kNoStringId = 1202;

// A control's class is given either as the number of a predefined class, 0x0080 for a button and
// 0x0082 for a static, or as 0 followed by the class name, as for the link.
const std::vector<TemplateControl> kControls = {
    {0x0080, nullptr, L"Sentence", kSentenceId, BS_PUSHBUTTON, 0, 10, 10, 80, 20},
    {0x0080, nullptr, L"Two lines", kTwoLinesId, BS_PUSHBUTTON, 0, 10, 35, 80, 20},
    {0, L"SysLink", L"Link", kLinkId, 0, 0, 10, 60, 80, 10},
    {0x0082, nullptr, L"None", kNoStringId, SS_LEFT, 0, 100, 10, 60, 10},
};

// What a tooltip was handed with TTM_SETTITLEW: the title and the size of its icon.
struct TitleRecord
{
    std::wstring title;
    SIZE iconSize{0, 0};
    bool hadIcon = false;
    // Kept only as a value to compare and to probe with IconSize; the icon behind it may be
    // destroyed by the time a test reads it.
    HICON icon = nullptr;
};

std::optional<TitleRecord> s_lastTitle;

// Returns 0 by 0 when the handle is not a valid icon. The tests rely on this to tell that an icon
// has been destroyed.
SIZE IconSize(HICON icon)
{
    ICONINFO info = {};
    if (!GetIconInfo(icon, &info))
        return {0, 0};
    // GetIconInfo creates both bitmaps for its caller, so the holders must delete them or each
    // call would leak two GDI objects.
    const WICD2D::GdiObjectHolder<HBITMAP> colour(info.hbmColor), mask(info.hbmMask);
    BITMAP bitmap = {};
    // An icon without a colour bitmap is measured by its mask.
    GetObjectW(colour ? colour.Get() : mask.Get(), sizeof(bitmap), &bitmap);
    return {bitmap.bmWidth, bitmap.bmHeight};
}

LRESULT CALLBACK RecordingToolTipProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == TTM_SETTITLEW)
    {
        TitleRecord record;
        record.title = lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"";
        record.hadIcon = wParam != 0;
        record.icon = reinterpret_cast<HICON>(wParam);
        // The size has to be taken while the message is being handled, since the sender destroys
        // its icon once the call has returned.
        if (wParam)
            record.iconSize = IconSize(reinterpret_cast<HICON>(wParam));
        s_lastTitle = record;
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// A window that stands in for the tooltip and records the title it is given.
HWND CreateRecordingToolTip()
{
    WNDCLASSW windowClass = {};
    windowClass.lpfnWndProc = RecordingToolTipProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"RecordingToolTip";
    // Runs for each test of the fixture. From the second time on the class exists already and the
    // registration fails, which does not matter: the window is created from the class that is
    // there.
    RegisterClassW(&windowClass);
    return CreateWindowExW(0, windowClass.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                           windowClass.hInstance, nullptr);
}

// The pixels are left undefined, as only the size counts. CreateIconIndirect copies the bitmaps,
// so the holders may delete them on return, and the caller owns the icon.
HICON MakeIcon(int side)
{
    const WICD2D::GdiObjectHolder<HBITMAP> colour(CreateBitmap(side, side, 1, 32, nullptr));
    const WICD2D::GdiObjectHolder<HBITMAP> mask(CreateBitmap(side, side, 1, 1, nullptr));
    ICONINFO info = {TRUE, 0, 0, mask.Get(), colour.Get()};
    return CreateIconIndirect(&info);
}

class ToolTips : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetLanguage(kEnglish);
        m_window.Reset(m_dialog.CreateIndirect(m_template.Get(), nullptr, 0));
        ASSERT_TRUE(m_window);
        for (WORD id : {kSentenceId, kTwoLinesId, kLinkId, kNoStringId})
        {
            ASSERT_NE(Item(id), nullptr) << id;
            // The index follows the order of the ids above: m_wrappers[0] belongs to kSentenceId
            // and m_wrappers[1] to kTwoLinesId. Tests reach the controls' properties through these
            // positions, so a new id belongs at the end.
            m_wrappers.push_back(std::make_unique<CWnd>(Item(id)));
        }
        m_toolTip.Reset(CreateRecordingToolTip());
        ASSERT_TRUE(m_toolTip);
    }
    // The language outlasts the fixture, so a test that ends in Japanese must not hand it on to
    // the next one.
    void TearDown() override { SetLanguage(kEnglish); }

    HWND Item(WORD id) const { return GetDlgItem(m_window.Get(), id); }

    // The request a tooltip sends for the control, answered by the dialog.
    struct Answer
    {
        INT_PTR result;
        std::wstring text;
        NMTTDISPINFOW request;
    };
    // With byWindow the request names the control by its window handle and says so with
    // TTF_IDISHWND; without it, idFrom is the plain control id. Tooltips may send either form.
    Answer Ask(WORD id, bool byWindow = true)
    {
        s_lastTitle.reset();
        NMTTDISPINFOW request = {};
        request.hdr.hwndFrom = m_toolTip.Get();
        request.hdr.idFrom = byWindow ? reinterpret_cast<UINT_PTR>(Item(id)) : id;
        request.hdr.code = TTN_GETDISPINFOW;
        request.uFlags = byWindow ? TTF_IDISHWND : 0;
        // A marker that no real answer contains: if it is still there afterwards, the dialog left
        // the request alone.
        request.lpszText = const_cast<wchar_t*>(kUntouched);
        const INT_PTR result =
            CDialog::DialogProc(m_window.Get(), WM_NOTIFY, id, reinterpret_cast<LPARAM>(&request));
        // The text is copied at once, so the answer does not depend on how long the dialog keeps
        // its buffer. A null pointer counts as empty text.
        return {result, request.lpszText ? request.lpszText : L"", request};
    }

    // The hook gives the control this title instead of its string.
    void HookTitle(const std::wstring& title)
    {
        // The title is captured by value because the hook stays in place after this call, until it
        // is replaced or set to nullptr. Text and icon are left as the dialog passed them in, and
        // TRUE lets the tooltip go ahead.
        m_dialog.m_toolTipHook = [title](UINT, std::wstring* hookTitle, std::wstring*, UINT*, HICON*) {
            *hookTitle = title;
            return TRUE;
        };
    }

    static constexpr const wchar_t* kUntouched = L"untouched";
    const DialogTemplate m_template{L"Tips", kControls};
    // Members are destroyed in reverse order: the recording window and the wrappers first, then
    // the dialog window, and only then the dialog object that belongs to it.
    TestDialog m_dialog;
    UniqueHWnd m_window;
    std::vector<std::unique_ptr<CWnd>> m_wrappers;
    UniqueHWnd m_toolTip;
};
} // namespace

TEST_F(ToolTips, TitleAndTextComeFromTheControlsString)
{
    const struct
    {
        int32_t language;
        WORD id;
        const wchar_t* title;
        const wchar_t* text;
    } cases[] = {
        {kEnglish, kSentenceId, L"The icon cache is rebuilt when Windows starts again",
         L"Save your work and close your programs before you restart."},
        {kEnglish, kTwoLinesId, L"Run Disk Cleanup", L"Windows removes the thumbnails it has stored for your files."},
        {kJapanese, kSentenceId, L"\u30a2\u30a4\u30b3\u30f3 \u30ad\u30e3\u30c3\u30b7\u30e5\u306f Windows \u306e\u6b21\u56de\u8d77\u52d5\u6642\u306b\u518d\u69cb\u7bc9\u3055\u308c\u307e\u3059", L"\u518d\u8d77\u52d5\u3059\u308b\u524d\u306b\u4f5c\u696d\u3092\u4fdd\u5b58\u3057\u3001\u30d7\u30ed\u30b0\u30e9\u30e0\u3092\u9589\u3058\u3066\u304f\u3060\u3055\u3044\u3002"},
    };
    for (const auto& c : cases)
    {
        SetLanguage(c.language);
        // Both ways of naming the control must lead to the same string.
        for (const bool byWindow : {true, false})
        {
            const Answer answer = Ask(c.id, byWindow);
            EXPECT_EQ(answer.result, TRUE);
            EXPECT_EQ(answer.text, c.text);
            ASSERT_TRUE(s_lastTitle);
            EXPECT_EQ(s_lastTitle->title, c.title);
            // The answer travels through lpszText alone: hinst would make it a string resource,
            // and szText is the request's own small buffer.
            EXPECT_EQ(answer.request.hinst, nullptr);
            EXPECT_EQ(answer.request.szText[0], L'\0');
        }
    }
}

// Runs the splitting through the whole request. Where no text is left, a single blank is expected:
// a tooltip whose text is empty is not shown at all, so its title would be lost too.
TEST_F(ToolTips, OneLineTextsAreSplitIntoATitleAndSentences)
{
    const struct
    {
        int32_t language;
        const wchar_t* string;
        const wchar_t* title;
        const wchar_t* text;
    } cases[] = {
        {kEnglish, L"Word\nA sentence without a stop", L"Word", L"A sentence without a stop"},
        {kEnglish, L"One sentence.", L"One sentence", L" "},
        {kEnglish, L"First sentence. Second one", L"First sentence", L"Second one."},
        {kEnglish, L"Costs 2.50 dollars", L"Costs 2", L"50 dollars."},
        {kJapanese, L"\u8a2d\u5b9a\u3002\u6b21\u306e\u6587", L"\u8a2d\u5b9a", L"\u6b21\u306e\u6587\u3002"},
        {kJapanese, L"Costs 2.50 dollars", L"Costs 2.50 dollars", L" "},
    };
    for (const auto& c : cases)
    {
        SetLanguage(c.language);
        HookTitle(c.string);
        const Answer answer = Ask(kSentenceId);
        EXPECT_EQ(answer.text, c.text) << c.string;
        ASSERT_TRUE(s_lastTitle);
        EXPECT_EQ(s_lastTitle->title, c.title) << c.string;
    }
}

TEST_F(ToolTips, StateListFollowsTheControlsProperties)
{
    CWnd& control = *m_wrappers[0];
    const auto set = [&](const wchar_t* name, UINT_PTR value) {
        control.SetProperty(name, reinterpret_cast<HANDLE>(value));
    };
    // The resource ids also select the entries' texts: 130 reads "On" and 140 "Off". The record
    // named none keeps its default, and as it stands between the two, "Off" must not appear in the
    // list.
    OverlayRecord on, none, off;
    on.overlayResourceID = 130;
    off.overlayResourceID = 140;

    HookTitle(L"Toggle");
    set(kPropTooltipStates, 1);
    set(kPropValue, 1);
    // The title has no second line, so the bracketed list is the whole text, without a line break
    // before it.
    EXPECT_EQ(Ask(kSentenceId).text, L"[On]");
    HookTitle(L"Toggle\nSwitches it");
    set(kPropValue, 0);
    // For list kind 1 the value picks the entry: 1 gave "On" above, 0 gives "Off" here.
    EXPECT_EQ(Ask(kSentenceId).text, L"Switches it\n[Off]");

    // The overlays are listed up to the first without a resource id.
    set(kPropTooltipStates, 2);
    control.SetProperty(kPropOverlay0, CopyOverlayRecord(on));
    control.SetProperty(kPropOverlay1, CopyOverlayRecord(none));
    control.SetProperty(kPropOverlay2, CopyOverlayRecord(off));
    EXPECT_EQ(Ask(kSentenceId).text, L"Switches it\n[On, Default setting]");
    set(kPropModified, 1);
    set(kPropIndeterminate, 1);
    set(kPropModifiedDefault, 1);
    // Modified and Mixed are added between the overlays and the last entry. That last entry is
    // present either way: kPropModifiedDefault turns "Default setting" into "Changed from the
    // default".
    EXPECT_EQ(Ask(kSentenceId).text, L"Switches it\n[On, Modified, Mixed, Changed from the default]");

    // No list when the dialog hides the states, nor for other list kinds.
    m_dialog.m_answer = [&](UINT message, WPARAM, LPARAM, INT_PTR* result) {
        if (message != WM_HIDETOOLTIPSTATES)
            return false;
        // A dialog procedure returns TRUE only to say that it handled the message; the value the
        // sender gets is the one stored in DWLP_MSGRESULT, here 1 for hiding the states.
        SetWindowLongPtrW(m_window.Get(), DWLP_MSGRESULT, 1);
        *result = TRUE;
        return true;
    };
    EXPECT_EQ(Ask(kSentenceId).text, L"Switches it");
    // Taken away again, so that the missing list below is due to kind 3 and not to this answer.
    m_dialog.m_answer = nullptr;
    set(kPropTooltipStates, 3);
    EXPECT_EQ(Ask(kSentenceId).text, L"Switches it");
}

namespace
{
// Makes strings of the UI language empty for as long as it lives, as in a
// resource library that lacks them. The cached texts are changed in place and
// restored, since the cache hands out references to them.
class EmptiedStrings
{
public:
    // Each id may be given only once: a repeat would save the text that is already empty and put
    // that back last. The lock is held during the change, so other threads that take it do not
    // meet a half-changed string.
    explicit EmptiedStrings(std::initializer_list<UINT> ids)
    {
        const std::lock_guard<std::recursive_mutex> lock(g_stringCacheLock);
        for (const UINT id : ids)
        {
            std::wstring& text = const_cast<std::wstring&>(GetResourceString(id));
            // Saved before it is cleared, together with its address, through which the destructor
            // puts it back.
            m_saved.emplace_back(&text, text);
            text.clear();
        }
    }
    ~EmptiedStrings()
    {
        const std::lock_guard<std::recursive_mutex> lock(g_stringCacheLock);
        for (auto& [text, saved] : m_saved)
            *text = saved;
    }

private:
    std::vector<std::pair<std::wstring*, std::wstring>> m_saved;
};
} // namespace

TEST_F(ToolTips, StateListLeavesOutStatesWithoutText)
{
    // String ids of the entries "Modified", "Mixed" and "Default setting". The overlay's entry has
    // its resource id, 130, as string id.
    constexpr UINT kModified = 10259, kIndeterminate = 214, kDefault = 10267;
    CWnd& control = *m_wrappers[0];
    const auto set = [&](const wchar_t* name, UINT_PTR value) {
        control.SetProperty(name, reinterpret_cast<HANDLE>(value));
    };
    OverlayRecord on;
    on.overlayResourceID = 130;
    HookTitle(L"Toggle\nSwitches it");
    set(kPropTooltipStates, 2);
    set(kPropModified, 1);
    set(kPropIndeterminate, 1);
    control.SetProperty(kPropOverlay0, CopyOverlayRecord(on));

    // A state without text gives no entry: no ", , " and no empty first or last entry.
    const struct
    {
        std::initializer_list<UINT> emptied;
        const wchar_t* text;
    } cases[] = {
        {{kModified}, L"Switches it\n[On, Mixed, Default setting]"},
        {{kModified, kIndeterminate, kDefault}, L"Switches it\n[On]"},
        {{130, kModified, kDefault}, L"Switches it\n[Mixed]"},
        {{130, kModified, kIndeterminate, kDefault}, L"Switches it"},
    };
    for (const auto& c : cases)
    {
        // Lives for one pass of the loop, so each case starts from the full set of strings. In the
        // third case 130, kModified and kDefault are empty, which leaves "[Mixed]" with no
        // separator on either side.
        const EmptiedStrings emptied(c.emptied);
        EXPECT_EQ(Ask(kSentenceId).text, c.text) << *c.emptied.begin() << " and " << c.emptied.size() - 1 << " more";
    }
    // All four entries are back, which also shows that the strings were restored.
    EXPECT_EQ(Ask(kSentenceId).text, L"Switches it\n[On, Modified, Mixed, Default setting]");
}

TEST_F(ToolTips, HookAndMissingPiecesDecideWhetherThereIsATooltip)
{
    // The hook declines: answered, the request untouched.
    m_dialog.m_toolTipHook = [](UINT, std::wstring*, std::wstring*, UINT*, HICON*) { return FALSE; };
    Answer answer = Ask(kSentenceId);
    EXPECT_EQ(answer.result, TRUE);
    EXPECT_EQ(answer.text, kUntouched);
    EXPECT_FALSE(s_lastTitle);
    m_dialog.m_toolTipHook = nullptr;

    // A control without a string, and one without a wrapper: nothing to show.
    answer = Ask(kNoStringId);
    // FALSE leaves the notification unhandled, unlike the hook's refusal above, which counts as an
    // answer.
    EXPECT_EQ(answer.result, FALSE);
    EXPECT_EQ(answer.text, kUntouched);
    m_wrappers[0].reset();
    answer = Ask(kSentenceId);
    EXPECT_EQ(answer.result, FALSE);
    EXPECT_EQ(answer.text, kUntouched);
}

TEST_F(ToolTips, LongTitlesAreCutAndLongTextsHandedOverWhole)
{
    const std::wstring title(120, L'T');
    m_dialog.m_toolTipHook = [&](UINT, std::wstring* hookTitle, std::wstring* text, UINT*, HICON*) {
        *hookTitle = title;
        *text = std::wstring(5000, L'x');
        return TRUE;
    };
    const Answer answer = Ask(kSentenceId);
    EXPECT_EQ(answer.result, TRUE);
    // 5000 characters could not fit into szText, which holds 80, so the text must be handed over
    // by pointer.
    EXPECT_EQ(answer.text, std::wstring(5000, L'x'));
    ASSERT_TRUE(s_lastTitle);
    // Of the 120 characters the first 98 remain. With the terminator that is 99, within the 100
    // that TTM_SETTITLEW allows.
    EXPECT_EQ(s_lastTitle->title, title.substr(0, 98));

    // The tooltip's "ToolTip" property replaces the composed text.
    static const wchar_t replacement[] = L"Replacement";
    // The property holds a bare pointer, so the string is static and outlives it. The property is
    // removed again below, before the window is destroyed.
    SetPropW(m_toolTip.Get(), kPropToolTip, const_cast<wchar_t*>(replacement));
    EXPECT_EQ(Ask(kSentenceId).text, replacement);
    RemovePropW(m_toolTip.Get(), kPropToolTip);
}

TEST_F(ToolTips, IconsAreShownAtTheSystemIconSize)
{
    const int side = GetSystemMetrics(SM_CXICON);
    // The sizes expected below are written as 32, so the test insists on a system with that icon
    // size.
    ASSERT_EQ(side, 32);
    // Deliberately not 32, so that an icon passed on without scaling would show.
    const UniqueHIcon large(MakeIcon(48));
    m_dialog.m_toolTipHook = [&](UINT, std::wstring*, std::wstring*, UINT*, HICON* icon) {
        *icon = large.Get();
        return TRUE;
    };
    Ask(kSentenceId);
    ASSERT_TRUE(s_lastTitle);
    ASSERT_TRUE(s_lastTitle->hadIcon);
    EXPECT_EQ(s_lastTitle->iconSize.cx, 32);
    EXPECT_EQ(s_lastTitle->iconSize.cy, 32);
    // The composer's own icon is gone once the tooltip has its copy; the
    // hook's icon stays the hook's.
    EXPECT_NE(s_lastTitle->icon, large.Get());
    EXPECT_EQ(IconSize(s_lastTitle->icon).cx, 0);
    EXPECT_EQ(IconSize(large.Get()).cx, 48);
    m_dialog.m_toolTipHook = nullptr;

    // A button's icon is its image's resource; a link's the default icon.
    m_wrappers[1]->SetProperty(kPropResourceID, reinterpret_cast<HANDLE>(130));
    for (const WORD id : {kTwoLinesId, kLinkId})
    {
        // The link is not among the controls with a string of their own, so the hook supplies its
        // title. The button is asked first, while no hook is set, and uses its string.
        if (id == kLinkId)
            HookTitle(L"Link");
        const Answer answer = Ask(id);
        ASSERT_TRUE(s_lastTitle) << id;
        EXPECT_TRUE(s_lastTitle->hadIcon) << id;
        EXPECT_EQ(s_lastTitle->iconSize.cx, 32) << id;
        EXPECT_EQ(IconSize(s_lastTitle->icon).cx, 0) << id;
        if (id == kLinkId)
        {
            // A title without text again gives the single blank.
            EXPECT_EQ(answer.text, L" ");
        }
    }
}

TEST_F(ToolTips, RealTooltipAsksTheDialogWhenTheMouseRestsOnTheControl)
{
    // Declared before the tooltip, so that it is still active while the tooltip is created, used
    // and destroyed.
    const LibraryActivation activation;
    ASSERT_TRUE(activation.IsActive());
    const UniqueHWnd toolTip(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                             m_window.Get(), nullptr, nullptr, nullptr));
    ASSERT_TRUE(toolTip);
    const HWND button = Item(kTwoLinesId);
    TTTOOLINFOW tool = {};
    tool.cbSize = sizeof(tool);
    // TTF_SUBCLASS lets the tooltip watch the button's mouse messages by itself, so the test need
    // not relay them; TTF_IDISHWND says that uId is a window handle.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = m_window.Get();
    tool.uId = reinterpret_cast<UINT_PTR>(button);
    // With this in place of a text, the tooltip asks the window in hwnd by notification when it
    // needs one. That request is what the test is after.
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    ASSERT_TRUE(SendMessageW(toolTip.Get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)));
    SendMessageW(toolTip.Get(), TTM_SETMAXTIPWIDTH, 0, 400);

    // The mouse can only rest on a visible window, so the dialog is shown and its messages are
    // handled before the button's position is read.
    SetWindowPos(m_window.Get(), HWND_TOP, 100, 100, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    PumpMessages(200);
    RECT area = {};
    GetWindowRect(button, &area);
    // The pointer is set one pixel left of the button's middle and then nudged to the right by
    // injected input, so that the tooltip sees a real movement over the button.
    SetCursorPos((area.left + area.right) / 2 - 1, (area.top + area.bottom) / 2);
    INPUT move = {};
    move.type = INPUT_MOUSE;
    move.mi.dx = 1;
    move.mi.dwFlags = MOUSEEVENTF_MOVE;
    SendInput(1, &move, sizeof(move));

    const size_t before = m_dialog.m_messages.size();
    const DWORD start = GetTickCount();
    // A tooltip appears only after a delay, so the loop keeps messages flowing for up to 3 seconds
    // and stops as soon as there is a text. The unsigned difference stays right even if the tick
    // count wraps.
    while (GetTickCount() - start < 3000 && WindowText(toolTip.Get()).empty())
        PumpMessages(50);
    EXPECT_EQ(WindowText(toolTip.Get()), L"Windows removes the thumbnails it has stored for your files.");
    EXPECT_GT(m_dialog.m_messages.size(), before);
    ShowWindow(m_window.Get(), SW_HIDE);
}

TEST_F(ToolTips, ComboBoxIconComesFromItsSelectedItem)
{
    const LibraryActivation activation;
    ASSERT_TRUE(activation.IsActive());
    // The extended combo box class must be registered before a window of it can be created.
    const INITCOMMONCONTROLSEX classes = {sizeof(INITCOMMONCONTROLSEX), ICC_USEREX_CLASSES};
    InitCommonControlsEx(&classes);
    constexpr WORD kBoxId = 1203;
    // For a child window the menu argument is its id, by which Item and thus Ask find the box.
    const HWND box = CreateWindowExW(0, WC_COMBOBOXEXW, nullptr, WS_CHILD | CBS_DROPDOWNLIST, 10, 80, 100, 100,
                                     m_window.Get(), reinterpret_cast<HMENU>(kBoxId), nullptr, nullptr);
    ASSERT_NE(box, nullptr);
    // The box is not part of the fixture's template and needs a wrapper of its own, as a control
    // without one gets no tooltip.
    CWnd wrapper(box);
    HookTitle(L"Box");

    // No items: the default icon.
    Ask(kBoxId);
    ASSERT_TRUE(s_lastTitle);
    EXPECT_TRUE(s_lastTitle->hadIcon);

    // An item whose data is an icon resource, and one that has only its image.
    const HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
    const UniqueHIcon image(MakeIcon(16));
    ImageList_AddIcon(images, image.Get());
    SendMessageW(box, CBEM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    // With 101 the icon comes from the item's data; with 0 there is no resource to load and the
    // item's image has to serve. iImage stays 0, the only image in the list.
    for (const LPARAM data : {LPARAM{101}, LPARAM{0}})
    {
        COMBOBOXEXITEMW item = {};
        item.mask = CBEIF_TEXT | CBEIF_LPARAM | CBEIF_IMAGE;
        item.iItem = 0;
        item.pszText = const_cast<wchar_t*>(L"Item");
        item.lParam = data;
        // Makes room for the second item at index 0; on the first pass the box is empty and there
        // is nothing to delete.
        SendMessageW(box, CBEM_DELETEITEM, 0, 0);
        ASSERT_EQ(SendMessageW(box, CBEM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)), 0);
        // Inserting an item does not select it, and the icon is taken from the selected one.
        SendMessageW(box, CB_SETCURSEL, 0, 0);
        Ask(kBoxId);
        ASSERT_TRUE(s_lastTitle) << data;
        EXPECT_TRUE(s_lastTitle->hadIcon) << data;
        // The second item's image is only 16 pixels wide, so 32 shows that it was scaled up as
        // well.
        EXPECT_EQ(s_lastTitle->iconSize.cx, 32) << data;
        EXPECT_EQ(s_lastTitle->iconSize.cy, 32) << data;
        EXPECT_EQ(IconSize(s_lastTitle->icon).cx, 0) << data;
    }
    // The box does not own the image list given to it, so the test destroys the list itself, after
    // the box that uses it.
    DestroyWindow(box);
    ImageList_Destroy(images);
}
