#pragma once
// The EnumWindows callback of CloseApps: quits the thread of a control-panel
// applet window (one with the property "GlintPaneCpl.cpl"), trying for about
// two seconds. Returns TRUE for every window, so the enumeration sees them all.
#include <windows.h>

BOOL CALLBACK CloseAppletWindow(HWND window, LPARAM);
