/*
 * Answers the two elevation questions by reading the current process token and passing what it
 * reports to two pure functions, which hold the decisions and need no token. Before Vista there
 * are no elevation types, so administrator membership decides instead. The token handle sits in a
 * holder that closes it on every return path.
 */
#include "core/Elevation.h"

#include "core/Holders.h"
#include "core/WindowsVersion.h"

#include <shlobj.h>

#include <cstdio>

bool IsElevatedToken(bool tokenIsElevated, TOKEN_ELEVATION_TYPE type)
{
    // Both values must agree: (true, TokenElevationTypeDefault), an elevated token without a twin,
    // gives true, but (true, TokenElevationTypeLimited) gives false.
    return tokenIsElevated && (type == TokenElevationTypeFull || type == TokenElevationTypeDefault);
}

bool IsElevatableToken(TOKEN_ELEVATION_TYPE type)
{
    // An administrator's filtered token has an elevated twin; a standard user's has none.
    return type == TokenElevationTypeLimited || type == TokenElevationTypeFull;
}

bool IsElevated()
{
    if (!IsWindowsVistaOrGreater())
        return IsUserAnAdmin() != FALSE;

    UniqueHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_READ, token.Put()))
    {
        std::printf("Error: Couldn't open the process token\n");
        return false;
    }
    TOKEN_ELEVATION elevation = {};
    DWORD size = 0;
    if (!GetTokenInformation(token.Get(), TokenElevation, &elevation, sizeof(elevation), &size))
    {
        std::printf("Error: Couldn't retrieve the elevation right of the current process token\n");
        return false;
    }
    // Settles the unelevated case before the type is queried, which is why the final call can pass
    // a literal true.
    if (!elevation.TokenIsElevated)
        return false;
    TOKEN_ELEVATION_TYPE type = {};
    if (!GetTokenInformation(token.Get(), TokenElevationType, &type, sizeof(type), &size))
    {
        std::printf("Error: Couldn't retrieve the elevation token class\n");
        return false;
    }
    return IsElevatedToken(true, type);
}

bool IsElevatable()
{
    if (!IsWindowsVistaOrGreater())
        return IsUserAnAdmin() != FALSE;
    UniqueHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Put()))
        return false;
    TOKEN_ELEVATION_TYPE type = {};
    DWORD size = 0;
    if (!GetTokenInformation(token.Get(), TokenElevationType, &type, sizeof(type), &size))
        return false;
    return IsElevatableToken(type);
}
