/*
 * Shows a task dialog whose buttons are custom ones with images, or answers from a choice
 * remembered in the registry without showing anything. Show turns the requested common buttons
 * into custom entries, settles the texts and the stored answer, and then waits in
 * TaskDialogIndirect. Meanwhile TaskDialogCallback finds the object through the callback data:
 * construction subclasses and centres the dialog and wraps its buttons, destruction undoes this.
 * The entries in m_buttons link the control id that the dialog reports to a result id and an
 * image, so they have to be complete before the dialog opens.
 */
#include "ui/TaskDialog.h"

#include "core/LibraryActivation.h"
#include "core/ProductSettings.h"
#include "core/Registry.h"
#include "core/Verify.h"
#include "core/WindowsBoundary.h"
#include "resources/Languages.h"
#include "resources/LocalizedStrings.h"
#include "resources/TifImages.h"
#include "ui/ButtonSound.h"
#include "ui/CenterWindow.h"
#include "ui/CommonControls.h"
#include "ui/WindowProperties.h"

#include <algorithm>
#include <optional>
#include <string>

namespace
{
constexpr DWORD kDefaultFlags =
    TDF_SIZE_TO_CONTENT | TDF_POSITION_RELATIVE_TO_WINDOW | TDF_USE_COMMAND_LINKS_NO_ICON;
// Ids from 100 on stay clear of IDCANCEL and the other small standard ids, so a pressed id tells a
// custom button from a plain cancel.
constexpr int kFirstControlId = 100;
constexpr int32_t kEnglishLanguageIndex = 5;
constexpr UINT kTitleStringId = 101;
constexpr UINT kVerificationStringId = 10269;
constexpr INT32 kWindowIconId = 101;

// The common buttons in the order they become custom buttons; Close answers as Cancel.
struct CommonButton
{
    int bit;
    // Also the string id of the button's caption: Show passes it to GetResourceString.
    int resultId;
    UINT imageId;
};
// Cancel and Close share IDCANCEL, so asking for both gives one button: Show skips a result id
// that already has an entry.
constexpr CommonButton kCommonButtons[] = {
    {TDCBF_OK_BUTTON, IDOK, 130},       {TDCBF_YES_BUTTON, IDYES, 130},
    {TDCBF_NO_BUTTON, IDNO, 140},       {TDCBF_CANCEL_BUTTON, IDCANCEL, 136},
    {TDCBF_RETRY_BUTTON, IDRETRY, 119}, {TDCBF_CLOSE_BUTTON, IDCANCEL, 136},
};

using TaskDialogIndirectFunction = HRESULT WINAPI(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

// TaskDialogIndirect under the library's own activation context: only there
// are its buttons those of version 6 of the common controls, which keep their
// images. Looked up by name, since older common controls have no task dialog.
HRESULT ShowTaskDialog(const TASKDIALOGCONFIG* config, int* pressed, BOOL* verificationChecked)
{
    // A local of the whole function, so that the look-up and the modal call both run under the
    // context.
    const LibraryActivation activation;
    if (!activation.IsActive())
        return E_FAIL;
    auto* const taskDialogIndirect = CommonControlsFunction<TaskDialogIndirectFunction>("TaskDialogIndirect");
    if (!taskDialogIndirect)
        return HResultFromWin32(ERROR_PROC_NOT_FOUND);
    return taskDialogIndirect(config, pressed, nullptr, verificationChecked);
}

// The process-wide UI language switched for one look-up, and back on every path.
class LanguageSwitch
{
public:
    // m_saved is initialised before the body runs and therefore holds the index from before the
    // switch.
    explicit LanguageSwitch(int32_t index) : m_saved(g_languageIndex) { SetLanguage(index); }
    ~LanguageSwitch() { SetLanguage(m_saved); }
    LanguageSwitch(const LanguageSwitch&) = delete;
    LanguageSwitch& operator=(const LanguageSwitch&) = delete;

private:
    int32_t m_saved;
};

std::wstring EnglishString(UINT id)
{
    const LanguageSwitch english(kEnglishLanguageIndex);
    // The result is copied before english is destroyed, so the text is still the English one when
    // the language goes back.
    return GetResourceString(id);
}

std::wstring RememberedAnswersKey()
{
    return g_settingsKeyPath + L"Check";
}

// A ticked box asks again next time: the stored answer goes. An unticked one
// keeps the answer. Failures are ignored.
void UpdateRememberedAnswer(const std::wstring& valueName, int resultId, bool askAgain)
{
    const std::wstring key = RememberedAnswersKey();
    if (!askAgain)
    {
        RegistryValue value{HKEY_CURRENT_USER, key.c_str(), valueName.c_str(), REG_DWORD, {}, 0};
        value.dword = static_cast<DWORD>(resultId);
        WriteRegistryValue(value);
        return;
    }
    const UniqueHKEY opened = OpenRegistryKey(HKEY_CURRENT_USER, key.c_str(), KEY_WRITE | KEY_WOW64_64KEY);
    if (opened)
        RegDeleteValueW(opened.Get(), valueName.c_str());
}

// The entry whose id (controlId or resultId) is value; null when there is none.
TaskDialogButton* FindEntry(std::vector<TaskDialogButton>& buttons, int TaskDialogButton::*id, int value)
{
    // The member pointer lets one search serve both ids. The first match wins.
    const auto found = std::find_if(buttons.begin(), buttons.end(),
                                    [&](const TaskDialogButton& button) { return button.*id == value; });
    // The pointer leads into the vector and is good only until a button is added.
    return found == buttons.end() ? nullptr : &*found;
}

bool IsButtonClass(HWND window)
{
    wchar_t className[128] = {};
    // If this fails, the zeroed buffer reads as an empty name, which does not match. The
    // comparison ignores case.
    GetClassNameW(window, className, 128);
    return lstrcmpiW(className, L"Button") == 0;
}
} // namespace

// Walks a fixed nesting: the dialog's first child is the host, each child of the host is a sink,
// and a sink's first child may be the button. Sinks without one are skipped, so a position in the
// result counts buttons, not sinks.
std::vector<HWND> FindTaskDialogButtons(HWND dialog)
{
    std::vector<HWND> buttons;
    const HWND host = GetTopWindow(dialog);
    if (!host)
        return buttons;
    for (HWND sink = GetTopWindow(host); sink; sink = GetWindow(sink, GW_HWNDNEXT))
    {
        const HWND button = GetTopWindow(sink);
        if (button && IsButtonClass(button))
            buttons.push_back(button);
    }
    return buttons;
}

// The callback gets this object's address, so the object must neither move nor go away while its
// dialog is open. The zeroed rest of m_config matters to Show: a null title and a default button
// of 0 ask for its own choices.
CTaskDialog::CTaskDialog() : m_config{}
{
    m_config.cbSize = sizeof(m_config);
    m_config.dwFlags = kDefaultFlags;
    m_config.pfCallback = TaskDialogCallback;
    m_config.lpCallbackData = reinterpret_cast<LONG_PTR>(this);
}

CTaskDialog::~CTaskDialog()
{
    SetMainIcon(nullptr);
}

// Takes ownership of icon; the one before it is destroyed here, the last one by the destructor.
void CTaskDialog::SetMainIcon(HICON icon)
{
    // hMainIcon shares its storage with pszMainIcon. Only the flag tells that the field holds a
    // handle and not a resource name, which must not reach DestroyIcon.
    if ((m_config.dwFlags & TDF_USE_HICON_MAIN) && m_config.hMainIcon)
        DestroyIcon(m_config.hMainIcon);
    m_config.hMainIcon = icon;
    if (icon)
        m_config.dwFlags |= TDF_USE_HICON_MAIN;
    else
        m_config.dwFlags &= ~TDF_USE_HICON_MAIN;
}

// Runs ahead of the built-in handling. A negative result would skip that handling and
// OnAfterNotify, and go straight back to the task dialog.
HRESULT CTaskDialog::OnBeforeNotify(HWND, UINT, WPARAM, LPARAM, LONG_PTR)
{
    return S_OK;
}

// Its result is the one the task dialog receives; for a button click, S_FALSE would keep the
// dialog open.
HRESULT CTaskDialog::OnAfterNotify(HWND, UINT, WPARAM, LPARAM, LONG_PTR)
{
    return S_OK;
}

// Ids follow the position: the first entry gets 100, the third 102. They stay unique as long as
// entries are only appended. The image stays null until BindCustomButton loads it.
void CTaskDialog::AddButton(int resultId, UINT imageId)
{
    m_buttons.push_back({kFirstControlId + static_cast<int>(m_buttons.size()), resultId, imageId, nullptr});
}

TaskDialogResult CTaskDialog::Show(HWND parent, const wchar_t* mainInstruction, const wchar_t* content,
                                   int commonButtons)
{
    m_config.hwndParent = parent;
    // The system is asked for no common buttons; the bits only choose the custom entries added
    // below.
    m_config.dwCommonButtons = 0;
    for (const CommonButton& common : kCommonButtons)
    {
        if (!(commonButtons & common.bit))
            continue;
        // An entry added earlier for the same answer keeps its own image, and a second Show does
        // not add the button twice.
        if (!FindEntry(m_buttons, &TaskDialogButton::resultId, common.resultId))
            AddButton(common.resultId, common.imageId);
    }
    if (!m_config.pszWindowTitle)
        m_config.pszWindowTitle = GetResourceString(kTitleStringId).c_str();

    // An optional keeps null apart from empty: with m_checkId set, a null instruction is replaced
    // by the resource text, while an empty one is kept.
    std::optional<std::wstring> instruction;
    if (mainInstruction)
        instruction = mainInstruction;
    std::optional<std::wstring> body;
    if (content)
        body = content;
    TaskDialogResult result;

    std::wstring valueName;
    if (m_checkId)
    {
        // The value is named by the first line of the English text, whatever the UI language.
        const std::wstring english = EnglishString(m_checkId);
        const size_t lineEnd = english.find(L'\n');
        if (lineEnd == std::wstring::npos)
        {
            // Without a line break there is no name for the value, so the call fails before
            // anything is shown or stored.
            result.failed = true;
            return result;
        }
        // For "Delete\nDelete the file?" lineEnd is 6 and the value is named "Delete".
        valueName = english.substr(0, lineEnd);
        DWORD stored = 0;
        const bool found = ReadRegistryDword(RememberedAnswersKey().c_str(), valueName.c_str(), &stored);
        m_verificationChecked = found;
        // Holding Shift brings the dialog up despite a stored answer, so that the user can change
        // or drop it. The bit 0x8000 means that the key is down now.
        if (found && !(GetAsyncKeyState(VK_SHIFT) & 0x8000))
        {
            result.resultId = static_cast<int>(stored);
            result.answeredFromMemory = true;
            return result;
        }
        if (!instruction)
        {
            // The first line names the value and is not shown.
            const std::wstring& text = GetResourceString(m_checkId);
            // Searched anew, since the first line of the UI language's text may differ in length
            // from the English one.
            const size_t firstLineEnd = text.find(L'\n');
            if (firstLineEnd == std::wstring::npos)
            {
                result.failed = true;
                return result;
            }
            instruction = text.substr(firstLineEnd + 1);
        }
        m_config.pszVerificationText = GetResourceString(kVerificationStringId).c_str();
        // With nothing stored the box starts ticked: unless the user clears it, the answer is not
        // remembered.
        if (!found)
            m_config.dwFlags |= TDF_VERIFICATION_FLAG_CHECKED;
    }

    // A two-line main instruction without content: the first line stays, the rest becomes the content.
    if (!body && instruction)
    {
        const size_t lineEnd = instruction->find(L'\n');
        if (lineEnd != std::wstring::npos)
        {
            // Skips a whole run of line breaks: in "Stop?\n\nData is lost." lineEnd is 5 and rest
            // is 7, giving "Stop?" and "Data is lost." If only breaks follow, the content is empty
            // but not null.
            const size_t rest = instruction->find_first_not_of(L'\n', lineEnd);
            body = rest == std::wstring::npos ? std::wstring() : instruction->substr(rest);
            // Comes last, because substr above still needs the text behind the break.
            instruction->resize(lineEnd);
        }
    }
    if (!body)
        m_config.dwFlags &= ~TDF_SIZE_TO_CONTENT;
    // From here until the dialog returns, instruction and body must not change: the config points
    // into them.
    m_config.pszMainInstruction = instruction ? instruction->c_str() : nullptr;
    m_config.pszContent = body ? body->c_str() : nullptr;

    std::vector<TASKDIALOG_BUTTON> buttons;
    // Only the caption's address goes into the array, so the strings from GetResourceString have
    // to outlive the dialog.
    for (const TaskDialogButton& button : m_buttons)
        buttons.push_back({button.controlId, GetResourceString(button.resultId).c_str()});
    // The default may be given as a result id, but the dialog knows control ids only. With Yes and
    // No as the entries, IDNO becomes 101. An id that matches no entry's result id is left as it
    // is.
    if (const TaskDialogButton* byDefault =
            FindEntry(m_buttons, &TaskDialogButton::resultId, m_config.nDefaultButton))
        m_config.nDefaultButton = byDefault->controlId;
    if (m_config.nDefaultButton == 0 && !m_buttons.empty())
        m_config.nDefaultButton = m_buttons.front().controlId;
    // Taken after the last push_back, since growth would move the array.
    m_config.pButtons = buttons.empty() ? nullptr : buttons.data();
    m_config.cButtons = static_cast<UINT>(buttons.size());

    int pressed = 0;
    // Returns only when the dialog has closed. The callbacks run inside this call, and
    // OnDialogConstructed reads pButtons and cButtons there, so they are cleared only afterwards.
    const HRESULT hr =
        VERIFY(ShowTaskDialog(&m_config, &pressed, m_checkId ? &m_verificationChecked : nullptr));
    // These pointed into this call's own texts and buttons.
    m_config.pszMainInstruction = nullptr;
    m_config.pszContent = nullptr;
    m_config.pButtons = nullptr;
    m_config.cButtons = 0;
    if (FAILED(hr))
    {
        result.failed = true;
        return result;
    }

    // A plain IDCANCEL, as from Esc, leaves resultId at its initial value. The custom Cancel
    // button reports its control id instead and is translated: with OK and Cancel as the entries,
    // 101 becomes IDCANCEL.
    if (pressed != IDCANCEL)
    {
        const TaskDialogButton* byPressed = FindEntry(m_buttons, &TaskDialogButton::controlId, pressed);
        result.resultId = byPressed ? byPressed->resultId : pressed;
    }
    // Reached only after a successful call, so a dialog that failed to open leaves the stored
    // answer alone.
    if (m_checkId)
        UpdateRememberedAnswer(valueName, result.resultId, m_verificationChecked != FALSE);
    return result;
}

HRESULT CALLBACK CTaskDialog::TaskDialogCallback(HWND dialog, UINT notification, WPARAM wParam, LPARAM lParam,
                                                 LONG_PTR callbackData)
{
    // Called from system code, which a C++ exception must not cross; S_OK is the answer given in
    // that case.
    return CatchAtBoundary(L"CTaskDialog::TaskDialogCallback", S_OK,
                           [&]
                           {
                               return reinterpret_cast<CTaskDialog*>(callbackData)
                                   ->HandleTaskDialogNotify(dialog, notification, wParam, lParam,
                                                            callbackData);
                           });
}

// The built-in steps run between the two hooks, so OnAfterNotify finds the buttons bound at
// construction and already released at destruction.
HRESULT CTaskDialog::HandleTaskDialogNotify(HWND dialog, UINT notification, WPARAM wParam, LPARAM lParam,
                                            LONG_PTR callbackData)
{
    const HRESULT before = OnBeforeNotify(dialog, notification, wParam, lParam, callbackData);
    if (before < 0)
        return before;
    if (notification == TDN_DIALOG_CONSTRUCTED)
        OnDialogConstructed(dialog);
    else if (notification == TDN_DESTROYED)
        OnDialogDestroyed(dialog);
    return OnAfterNotify(dialog, notification, wParam, lParam, callbackData);
}

void CTaskDialog::OnDialogConstructed(HWND dialog)
{
    // A page navigation constructs the dialog again: it is subclassed only once.
    if (!GetPropW(dialog, kPropGPdefWndProc))
    {
        const LONG_PTR previous =
            SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TaskDialogSubclassProc));
        // Kept in a window property because TaskDialogSubclassProc is given nothing but the window
        // to find it by.
        SetPropW(dialog, kPropGPdefWndProc, reinterpret_cast<HANDLE>(previous));
        SetPropW(dialog, kPropCWnd, this);
    }
    CenterWindow(dialog);

    // The icons that these replace are not ours (under Wine the caller's own
    // main icon); only our own earlier ones go.
    const struct
    {
        WPARAM which;
        // This and height are indexes for GetSystemMetrics, not pixels.
        int width;
        int height;
    } icons[2] = {{ICON_BIG, SM_CXICON, SM_CYICON}, {ICON_SMALL, SM_CXSMICON, SM_CYSMICON}};
    for (int i = 0; i < 2; ++i)
    {
        UniqueHIcon icon(LoadIconResource(kWindowIconId, GetSystemMetrics(icons[i].width),
                                          GetSystemMetrics(icons[i].height)));
        SendMessageW(dialog, WM_SETICON, icons[i].which, reinterpret_cast<LPARAM>(icon.Get()));
        // The earlier icon is let go only after the window has been given the new one.
        m_windowIcons[i] = std::move(icon);
    }

    // Paired by position; entries beyond the windows found stay unbound (Wine
    // puts its buttons where the walk finds none).
    const std::vector<HWND> found = FindTaskDialogButtons(dialog);
    const size_t bound = std::min<size_t>(m_config.cButtons, found.size());
    // The comparison uses the value before the decrement: bound 2 visits 1 and then 0, and bound 0
    // runs no pass.
    for (size_t i = bound; i-- > 0;)
    {
        // A button whose image cannot be made (no imaging factory without a
        // COM apartment) stays without it; the dialog goes on.
        CatchAtBoundary(L"CTaskDialog::BindCustomButton", false,
                        [&] { return BindCustomButton(m_config.pButtons[i].nButtonID, found[i]); });
    }

    // Only the menu item is greyed here; TaskDialogSubclassProc stops the cancel messages
    // themselves.
    if (RefusesCancel())
        EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
    if (m_helpContextId != 0)
    {
        SetWindowLongPtrW(dialog, GWL_EXSTYLE, GetWindowLongPtrW(dialog, GWL_EXSTYLE) | WS_EX_CONTEXTHELP);
        // SWP_FRAMECHANGED has the frame recalculated, without which the changed extended style
        // need not show.
        SetWindowPos(dialog, nullptr, 0, 0, 0, 0,
                     SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED |
                         SWP_NOOWNERZORDER);
    }
    // With no parent or owner to stay above, the dialog is made topmost so that other windows do
    // not cover it.
    if (!ParentOrOwner(dialog))
        SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOOWNERZORDER);
}

void CTaskDialog::OnDialogDestroyed(HWND dialog)
{
    // The window gives up both icons before the loop below destroys them.
    SendMessageW(dialog, WM_SETICON, ICON_BIG, 0);
    SendMessageW(dialog, WM_SETICON, ICON_SMALL, 0);
    for (UniqueHIcon& icon : m_windowIcons)
        icon.Reset();

    // Each wrapper lets go of its button, theme included, before it is
    // deleted: the button is the dialog's to destroy.
    for (const std::unique_ptr<CTaskDialogImageButton>& button : m_imageButtons)
    {
        // Takes the image, overlay copies and resource id off the button. This needs the window
        // handle, which EndSubclassing forgets, so the order matters.
        button->LoadButtonImage(0, {});
        button->EndSubclassing();
    }
    m_imageButtons.clear();

    if (const HANDLE previous = GetPropW(dialog, kPropGPdefWndProc))
    {
        SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
        // "CWnd" first: a window with "CWnd" but no "GPdefWndProc" would pass for a wrapped one.
        RemovePropW(dialog, kPropCWnd);
        RemovePropW(dialog, kPropGPdefWndProc);
    }
}

// Either flag counts. The constructor sets the second, so command links are the default; they
// decide the image size and keep the bitmap style off.
bool CTaskDialog::UsesCommandLinks() const
{
    return (m_config.dwFlags & (TDF_USE_COMMAND_LINKS | TDF_USE_COMMAND_LINKS_NO_ICON)) != 0;
}

// False when the window has another wrapper or no entry has controlId. The new wrapper stays in
// m_imageButtons even then, until OnDialogDestroyed.
bool CTaskDialog::BindCustomButton(int controlId, HWND button)
{
    CTaskDialogImageButton* wrapper =
        m_imageButtons.emplace_back(std::make_unique<CTaskDialogImageButton>(button)).get();
    // A window wrapped already (it carries "CWnd") is left to its own wrapper.
    if (wrapper->m_hWnd != button)
        return false;
    // The property holds the buffer's address, not a copy, so the vector must not grow or shrink
    // while a button carries it.
    if (!g_buttonSound.empty())
        wrapper->SetProperty(kPropSound, g_buttonSound.data());

    TaskDialogButton* const entry = FindEntry(m_buttons, &TaskDialogButton::controlId, controlId);
    if (!entry)
        return false;

    const bool commandLinks = UsesCommandLinks();
    // An image already present is kept, so a later dialog of this object reuses the one loaded
    // first, at its size.
    if (!entry->image && entry->imageId)
    {
        int width = GetSystemMetrics(commandLinks ? SM_CXICON : SM_CXSMICON);
        int height = GetSystemMetrics(commandLinks ? SM_CYICON : SM_CYSMICON);
        // A command link without a note line is one line high.
        if (commandLinks && GetResourceString(entry->resultId).find(L'\n') == std::wstring::npos)
        {
            // Multiplying first loses less to truncation: 32 gives 2 * 32 / 3 = 21, where 32 / 3 *
            // 2 would give 20.
            width = 2 * width / 3;
            height = 2 * height / 3;
        }
        // The result is not tested, since ComposeButtonImage also takes a null image.
        LoadWICBitmapFromTIF(&entry->image, static_cast<INT32>(entry->imageId), width, height,
                             GUID_WICPixelFormat32bppPBGRA);
    }
    wrapper->ComposeButtonImage(0, entry->image, {});

    ControlType type = ControlOther;
    LONG style = wrapper->GetControlType(&type);
    if (type == ControlButton)
    {
        style &= ~(BS_ICON | BS_BITMAP);
        if (!commandLinks)
            style |= BS_BITMAP;
        SetWindowLongW(button, GWL_STYLE, style);
    }
    else if (type == ControlStatic)
    {
        // A static's kind is a number in the low bits, not a set of flags, so the old one is
        // cleared before SS_BITMAP goes in.
        style &= ~0x0F;
        if (!commandLinks)
            style |= SS_BITMAP;
        SetWindowLongW(button, GWL_STYLE, style);
    }
    return true;
}

// True while a dialog with custom buttons is up and cancellation is not allowed. Show resets
// cButtons afterwards, so outside a call the answer is false.
bool CTaskDialog::RefusesCancel() const
{
    return m_config.cButtons != 0 && !(m_config.dwFlags & TDF_ALLOW_DIALOG_CANCELLATION);
}

LRESULT CALLBACK CTaskDialog::TaskDialogSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return CatchAtBoundary(
        L"CTaskDialog::TaskDialogSubclassProc", LRESULT{0},
        [&]() -> LRESULT
        {
            // Null once OnDialogDestroyed has removed the property; the cancel checks below then
            // let the messages through.
            const auto* self = static_cast<const CTaskDialog*>(GetPropW(window, kPropCWnd));
            switch (message)
            {
            case WM_HELP:
                // Context help is the owner's: it gets the dialog's help context id,
                // and a point beside its own window.
                if (const HWND owner = ParentOrOwner(window))
                {
                    if (auto* help = reinterpret_cast<HELPINFO*>(lParam))
                    {
                        RECT ownerRect = {};
                        GetWindowRect(owner, &ownerRect);
                        help->iCtrlId = self ? static_cast<int>(self->m_helpContextId) : 0;
                        help->hItemHandle = window;
                        // An owner from 200 to 900 gives x = 168. One from 10 to 900 has no room
                        // on its left and gives 932.
                        help->MousePos.x = ownerRect.left > 32 ? ownerRect.left - 32 : ownerRect.right + 32;
                    }
                    // lParam still points to the structure changed above, so the owner sees the
                    // new values.
                    SendMessageW(owner, WM_HELP, wParam, lParam);
                }
                // Help ends here with or without an owner; the previous procedure does not see it.
                return TRUE;
            case WM_COMMAND:
                // A custom Cancel button has an id of 100 or more and is not caught by this.
                if (LOWORD(wParam) == IDCANCEL && self && self->RefusesCancel())
                    return 0;
                break;
            case WM_SYSCOMMAND:
                if (wParam == SC_CLOSE && self && self->RefusesCancel())
                    return 0;
                break;
            }
            const auto previous = reinterpret_cast<WNDPROC>(GetPropW(window, kPropGPdefWndProc));
            // Goes through CallWindowProcW because the saved value may be a handle for a procedure
            // of the other character set, which cannot be called directly.
            return previous ? CallWindowProcW(previous, window, message, wParam, lParam) : 0;
        });
}
