#pragma once
// The composer of a dialog's control tooltips, which answers TTN_GETDISPINFOW
// for every tool that a tooltip registered with a text call-back: a bold
// title and a text from the control's string resource, a bracketed list of
// the control's states, and an icon by the kind of control.
#include <windows.h>
#include <commctrl.h>

class CDialog;

// Sent to the wrapper window of a control's parent (wParam and lParam 0); a
// non-zero answer leaves the state list out of the control's tooltip.
inline constexpr UINT WM_HIDETOOLTIPSTATES = 0x13A4;

// TRUE when the request was answered or the dialog's OnToolTipText hook
// declined it (the request then stays untouched), FALSE when there is nothing
// to show. The text handed back stays valid until the next request of any
// dialog; the tooltip keeps its own copy of the title's icon.
bool OnToolTipGetDispInfo(CDialog& dialog, HWND dialogWindow, WPARAM wParam, NMTTDISPINFOW* request);
