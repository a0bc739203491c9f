#pragma once
// Where a dialog's context help is shown: the product's help file, through
// HTML Help, or the online help page on the product's help server.
#include <windows.h>

#include <string>

// "<install folder>\GlintPane.chm"; empty when the install folder is not known.
std::wstring HelpFilePath(const std::wstring& installFolder);

// The online help page of a help context id, on the server of the build
// setting GLINT_ONLINE_HELP_SERVER (always https).
std::wstring OnlineHelpAddress(UINT helpId);

// Opens the help file at the help context id through HTML Help, which is
// loaded on first use and stays loaded: its help windows and threads live on
// in the process. Nothing happens when HTML Help cannot be loaded.
void ShowHelpFile(HWND dialog, const std::wstring& path, UINT helpId);

// Asks the shell to open the online help page of the help context id.
void ShowOnlineHelp(HWND dialog, UINT helpId);
