#pragma once
// CDialog, the base class of the library's dialogs: a window wrapper made
// from a dialog template (a localized template resource found by id, or a
// template in memory), modally or modelessly. It binds itself to its window
// at WM_INITDIALOG, is one of the open dialogs (core/OpenDialogs.h) from then
// until WM_DESTROY, localizes and centres itself, routes the dialog messages
// to its handlers and those of its controls' wrappers, and shows context help.
//
// A derived dialog supplies GetTemplateId and overrides handlers. A modal
// dialog's object may go once DoModal returns; a modeless dialog's object
// lives until its window is destroyed, or its destruction destroys the window.
// A dialog's messages, creation and destruction run on the thread that made it.
#include <windows.h>

#include <cstdint>
#include <map>

#include "ui/Controls.h"

class CDialog : public CWnd
{
public:
    CDialog() = default;
    // Destroys the dialog's window first, while the object is still a CDialog,
    // so that its last messages are handled as at any other end of the dialog.
    ~CDialog() override;

    // The virtual operations that follow CWnd's, in their fixed order.
    // 20: the resource id of the dialog template.
    virtual UINT GetTemplateId() = 0;
    // 21: runs the dialog modally; the dialog box result, 0 when the template
    // cannot be found, -1 when the dialog cannot be made.
    virtual INT_PTR DoModal(HWND parent, LPARAM initParam);
    // 22: as DoModal, from a template in memory.
    virtual INT_PTR DoModalIndirect(HWND parent, const DLGTEMPLATE* dialogTemplate, LPARAM initParam);
    // 23: opens the dialog modelessly; m_hWnd is its window afterwards (null on failure).
    virtual void Create(HWND parent, LPARAM initParam);
    // 24: as Create, from a template in memory; the dialog's window or null.
    virtual HWND CreateIndirect(const DLGTEMPLATE* dialogTemplate, HWND parent, LPARAM initParam);
    // 25: gives the dialog its help id and localized texts; lParam is the creation parameter.
    virtual BOOL OnInitDialog(WPARAM wParam, LPARAM lParam);
    // 26: centres the dialog.
    virtual void OnPostInit();
    // 27: the dialog procedure's answer to one message.
    virtual INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    // 28: WM_CTLCOLOR*, type the CTLCOLOR_ constant; a transparent control
    // gets the null brush, others the dialog manager's default (null).
    virtual HBRUSH OnCtlColor(HDC dc, HWND control, int type);
    // 29: WM_HELP: shows the help of the control or dialog under the point,
    // from the help file or the online page. TRUE whenever a HELPINFO is given.
    virtual BOOL OnHelp(HWND dialog, WPARAM wParam, const HELPINFO* helpInfo);
    // 30: the help context id of an id; 0 by default, *handled left alone.
    virtual UINT GetHelpContext(UINT id, bool* handled);

    // The one dialog procedure of every CDialog window; the object comes with
    // WM_INITDIALOG and is kept in GWLP_USERDATA.
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    // Wrappers of the dialog's controls, deleted at WM_NCDESTROY.
    std::map<uint32_t, CWnd*> m_childWrappers;
    LPARAM m_initParam = 0; // the creation parameter, handed to OnInitDialog

private:
    // The localized template of GetTemplateId, copied into task memory, and
    // the module that holds it; null when it cannot be found or copied.
    DLGTEMPLATE* CopyTemplate(HMODULE* module);
    // The help id for the control id under the point, asking the wrapped
    // windows above the dialog when the dialog has none.
    UINT FindHelpId(HWND dialog, HWND root, HWND pointed, UINT controlId);
    INT_PTR Stored(INT_PTR result);
    void OnDestroyDialog();
    void OnNcDestroyDialog();
    void OnActivateDialog(WPARAM wParam);
    INT_PTR OnNotifyMessage(WPARAM wParam, LPARAM lParam);
};

// The dialog last activated; null at load and after a deactivation. Used on
// the dialogs' thread only.
extern CDialog* g_activeDialog;
