#pragma once
// The library's message box and question dialog: a modal task dialog whose
// buttons are all custom ones. Each button is a pair of result id (also the
// id of the string that is its caption) and "TIF" image id. A message can be
// marked for a remembered answer: when the user clears the check box, later
// calls answer the same without showing the dialog (Shift shows it anyway).
//
// The caller's pattern: construct on the stack; AddButton for each own
// button; optionally put an icon into m_config.hMainIcon with
// TDF_USE_HICON_MAIN (the destructor destroys it); Show; read failed, then
// resultId.
#include <windows.h>
#include <commctrl.h>
#include <wincodec.h>

#include <memory>
#include <vector>

#include "core/ComPtr.h"
#include "core/Holders.h"
#include "ui/Controls.h"

struct TaskDialogButton
{
    int controlId; // the button's id in the task dialog: 100 + the number of buttons before it
    int resultId;  // what Show returns for it, and the id of its caption string
    UINT imageId;  // "TIF" id of its image, 0: none
    ComPtr<IWICBitmapSource> image; // loaded when the dialog first shows the button
};

struct TaskDialogResult
{
    int resultId = IDCANCEL;         // IDCANCEL when nothing was chosen or the dialog failed
    bool answeredFromMemory = false; // a remembered answer; no dialog was shown
    bool failed = false; // the task dialog failed, or a remembered-answer message lacks its line feed
};

// A custom button of the message dialog: an image button that carries its
// composed image as a bitmap set on the button, so that the button's own
// drawing shows it.
class CTaskDialogImageButton : public CImageButton
{
public:
    using CImageButton::CImageButton;
    bool DrawsWithDirect2D() override { return false; }
};

// The button windows of a task dialog as Windows' common controls nest them
// (dialog, DirectUIHWND, CtrlNotifySink, Button), in z-order. Wine places its
// buttons directly under the dialog, where this finds none.
std::vector<HWND> FindTaskDialogButtons(HWND dialog);

class CTaskDialog
{
public:
    CTaskDialog();
    ~CTaskDialog();
    CTaskDialog(const CTaskDialog&) = delete;
    CTaskDialog& operator=(const CTaskDialog&) = delete;

    // Called first for every notification; a negative answer goes back to the
    // task dialog at once and nothing else is done.
    virtual HRESULT OnBeforeNotify(HWND dialog, UINT notification, WPARAM wParam, LPARAM lParam,
                                   LONG_PTR callbackData);
    // Called last; its answer is the callback's answer.
    virtual HRESULT OnAfterNotify(HWND dialog, UINT notification, WPARAM wParam, LPARAM lParam,
                                  LONG_PTR callbackData);

    void AddButton(int resultId, UINT imageId);
    // Takes over the icon as the dialog's main icon, destroyed with the
    // dialog; null leaves the dialog without one.
    void SetMainIcon(HICON icon);

    // Shows the dialog modally on the calling thread. commonButtons: the
    // TDCBF_* bits of OK, Yes, No, Cancel, Retry and Close, each turned into a
    // custom button unless one with its result id was added.
    TaskDialogResult Show(HWND parent, const wchar_t* mainInstruction, const wchar_t* content,
                          int commonButtons);

    // The task dialog's callback; the callback data is the CTaskDialog.
    static HRESULT CALLBACK TaskDialogCallback(HWND dialog, UINT notification, WPARAM wParam, LPARAM lParam,
                                               LONG_PTR callbackData);
    HRESULT HandleTaskDialogNotify(HWND dialog, UINT notification, WPARAM wParam, LPARAM lParam,
                                   LONG_PTR callbackData);
    // The dialog window's procedure while the library has it subclassed.
    static LRESULT CALLBACK TaskDialogSubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Wraps the button window of the entry with that control id and gives it
    // the entry's image (loaded once per entry); false, with the wrapper kept,
    // when no entry has the id.
    bool BindCustomButton(int controlId, HWND button);

    TASKDIALOGCONFIG m_config;
    UINT m_checkId = 0; // string id of a message whose answer may be remembered; 0: none
    BOOL m_verificationChecked = TRUE;
    UINT m_helpContextId = 0;
    std::vector<TaskDialogButton> m_buttons; // in the order they were added
    // The wrappers of the dialog's button windows while it is on screen.
    std::vector<std::unique_ptr<CTaskDialogImageButton>> m_imageButtons;

private:
    void OnDialogConstructed(HWND dialog);
    void OnDialogDestroyed(HWND dialog);
    // Custom buttons without TDF_ALLOW_DIALOG_CANCELLATION: Cancel and Close do nothing.
    bool RefusesCancel() const;
    bool UsesCommandLinks() const;

    // The big and small window icons that the library gave the dialog. Only
    // these are destroyed: the icon they replace belongs to someone else
    // (the caller's main icon, or a shared system icon).
    UniqueHIcon m_windowIcons[2];
};
