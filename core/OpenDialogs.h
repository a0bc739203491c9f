#pragma once
// The dialogs whose windows are open, ordered by address. Filled by the
// dialog framework on the thread that owns them and read by every
// message-pumping wait; it has no lock.
#include <windows.h>

#include <set>

class CDialog;

extern std::set<CDialog*> g_openDialogs;

// The window of an open dialog, to which the wait offers messages. core/
// knows a dialog only by this declaration; the dialog framework (dialogs/)
// defines it.
HWND OpenDialogWindow(const CDialog& dialog);
