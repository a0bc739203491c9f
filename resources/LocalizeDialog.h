#pragma once
// Copies the localized texts of a dialog template of the resource library
// onto a live dialog.
#include <windows.h>

// Sent to the dialog once for each direct child after its text was handled:
// wParam the child's control id, lParam its window handle. A dialog class may
// answer it to localize a child further.
constexpr UINT WM_LOCALIZECHILD = 0x1E46;

// The caption and each child's text from template `templateId` in the UI
// language; the controls whose ids follow (a list ended by 0) keep their
// texts. Holds g_stringCacheLock for the whole call. Changes nothing when the
// template cannot be found or instantiated.
void LocalizeDialog(WORD templateId, HWND dialog, ...);

// The dialog procedure of the hidden template instance: ends it on WM_CLOSE.
INT_PTR CALLBACK TemplateDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
