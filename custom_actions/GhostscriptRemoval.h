#pragma once
// Removal of GPL Ghostscript through its own silent uninstallers, found in
// the registry of the 32-bit view and, on 64-bit Windows, of the 64-bit view.
#include <windows.h>

#include <string>

// The version named by the last of the first 16 subkeys of
// HKLM\Software\GPL Ghostscript in the view (KEY_WOW64_32KEY or
// KEY_WOW64_64KEY) whose name reads as a number greater than 0; empty when
// the view has none.
std::wstring FindGhostscriptVersion(REGSAM view);

// Runs the "UninstallString" of the version's uninstall entry in the view,
// hidden and with "/S", and waits for it and the processes it started while
// pumping messages. Nothing for an empty version, a missing entry or a
// command that cannot be started.
void RunGhostscriptUninstaller(const std::wstring& version, REGSAM view);

// Up to 10 passes, each running the uninstaller of one version per view; a
// pass that finds no version ends them.
void RemoveGhostscriptVersions();
