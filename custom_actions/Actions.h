#pragma once
// The exported custom actions. Each takes the running installation and returns 0 on every path.
#include <windows.h>

#include <msi.h>

extern "C" UINT __stdcall GetAdminRights(MSIHANDLE install);
extern "C" UINT __stdcall CloseApps(MSIHANDLE install);
extern "C" UINT __stdcall LaunchTrayApp(MSIHANDLE install);
extern "C" UINT __stdcall UninstallGhostscript(MSIHANDLE install);
extern "C" UINT __stdcall ClearThumbnailCacheAtRemoval(MSIHANDLE install);
