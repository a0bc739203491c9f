#include "custom_actions/Actions.h"

#include "core/Elevation.h"
#include "core/WindowsBoundary.h"

#include <msiquery.h>

extern "C" UINT __stdcall GetAdminRights(MSIHANDLE install)
{
    return CatchAtBoundary(L"GetAdminRights", 0u, [&]
    {
        const bool isAdmin = IsElevated();
        const bool isElevatable = IsElevatable();
        MsiSetPropertyW(install, L"IsAdmin", isAdmin ? L"1" : L"0");
        MsiSetPropertyW(install, L"IsElevatable", isElevatable ? L"1" : L"0");
        return 0;
    });
}
