/*
 * Returns the window handle the given dialog holds, without checking it.
 */
#include "core/OpenDialogs.h"

#include "dialogs/Dialog.h"

HWND OpenDialogWindow(const CDialog& dialog)
{
    return dialog.m_hWnd;
}
