#include "custom_actions/Actions.h"

#include "core/Elevation.h"
#include "core/Holders.h"
#include "core/WindowsVersion.h"

#include <msiquery.h>
#include <shlobj.h>

namespace
{
// Whether the user can run elevated: an administrator, or on Vista and later
// a token that is elevated or has an elevated twin.
bool IsElevatable()
{
    if (!IsWindowsVistaOrGreater())
        return IsUserAnAdmin() != FALSE;
    UniqueHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.put()))
        return false;
    TOKEN_ELEVATION_TYPE type = {};
    DWORD size = 0;
    if (!GetTokenInformation(token.get(), TokenElevationType, &type, sizeof(type), &size))
        return false;
    return type == TokenElevationTypeLimited || type == TokenElevationTypeFull;
}
} // namespace

extern "C" UINT __stdcall GetAdminRights(MSIHANDLE install)
{
    const bool isAdmin = IsElevated();
    const bool isElevatable = IsElevatable();
    MsiSetPropertyW(install, L"IsAdmin", isAdmin ? L"1" : L"0");
    MsiSetPropertyW(install, L"IsElevatable", isElevatable ? L"1" : L"0");
    return 0;
}
