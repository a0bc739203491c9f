#pragma once
// Shows a text through the installer session with a MessageBox type (MB_*
// bits). Without user interface (UILevel "2") it shows nothing and returns
// the type's default answer; otherwise it returns what MsiProcessMessage returned.
#include <windows.h>
#include <msi.h>

int MsiMessageBox(MSIHANDLE install, const wchar_t* text, UINT type);
