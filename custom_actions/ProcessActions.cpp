#include "custom_actions/Actions.h"

extern "C" UINT __stdcall GetAdminRights(MSIHANDLE) { return 0; }
extern "C" UINT __stdcall CloseApps(MSIHANDLE) { return 0; }
extern "C" UINT __stdcall LaunchTrayApp(MSIHANDLE) { return 0; }
