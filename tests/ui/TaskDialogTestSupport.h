#pragma once
// The real task dialog under the test display, driven from inside: a test
// subclass of CTaskDialog runs a script right after the library's own work
// at TDN_DIALOG_CONSTRUCTED and at TDN_CREATED, and presses buttons with
// TDM_CLICK_BUTTON. Wine puts the dialog's controls directly under it.
#include "ui/TaskDialog.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

class ScriptedTaskDialog : public CTaskDialog
{
public:
    HRESULT OnAfterNotify(HWND dialog, UINT notification, WPARAM, LPARAM, LONG_PTR) override
    {
        if (notification == TDN_DIALOG_CONSTRUCTED)
        {
            m_shown = true;
            if (m_afterConstructed)
                m_afterConstructed(dialog);
        }
        else if (notification == TDN_CREATED && m_onCreated)
            m_onCreated(dialog);
        return S_OK;
    }

    std::function<void(HWND dialog)> m_afterConstructed;
    std::function<void(HWND dialog)> m_onCreated;
    bool m_shown = false;
};

struct DialogControl
{
    int id;
    std::wstring text;
    HWND window;
};

// The dialog's child windows of one class ("Button", "Static"), in z-order.
inline std::vector<DialogControl> ControlsOf(HWND dialog, const wchar_t* className)
{
    std::vector<DialogControl> controls;
    for (HWND child = GetTopWindow(dialog); child; child = GetWindow(child, GW_HWNDNEXT))
    {
        wchar_t name[64] = {};
        GetClassNameW(child, name, 64);
        if (lstrcmpiW(name, className) != 0)
            continue;
        wchar_t text[512] = {};
        GetWindowTextW(child, text, 512);
        controls.push_back({GetDlgCtrlID(child), text, child});
    }
    return controls;
}

// Posted, so that the press happens once the dialog runs its message loop.
inline void Press(HWND dialog, int controlId)
{
    PostMessageW(dialog, TDM_CLICK_BUTTON, static_cast<WPARAM>(controlId), 0);
}

// The verification check box (Wine: the one Button without a control id).
inline HWND VerificationBoxOf(HWND dialog)
{
    for (const DialogControl& control : ControlsOf(dialog, L"Button"))
        if (control.id == 0)
            return control.window;
    return nullptr;
}
