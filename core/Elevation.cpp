#include "core/Elevation.h"

#include "core/Holders.h"
#include "core/WindowsVersion.h"

#include <windows.h>
#include <shlobj.h>

#include <cstdio>

bool IsElevated()
{
    if (!IsWindowsVistaOrGreater())
        return IsUserAnAdmin() != FALSE;

    UniqueHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_READ, token.put()))
    {
        std::printf("Error: Couldn't open the process token\n");
        return false;
    }
    TOKEN_ELEVATION elevation = {};
    DWORD size = 0;
    if (!GetTokenInformation(token.get(), TokenElevation, &elevation, sizeof(elevation), &size))
    {
        std::printf("Error: Couldn't retrieve the elevation right of the current process token\n");
        return false;
    }
    if (!elevation.TokenIsElevated)
        return false;
    TOKEN_ELEVATION_TYPE type = {};
    if (!GetTokenInformation(token.get(), TokenElevationType, &type, sizeof(type), &size))
    {
        std::printf("Error: Couldn't retrieve the elevation token class\n");
        return false;
    }
    return type == TokenElevationTypeFull || type == TokenElevationTypeDefault;
}
