#pragma once
// Whether the process runs elevated, and whether its user can elevate.
// Before Vista both answer whether the user is an administrator.
#include <windows.h>

// A failing token step prints its error line to standard output (not to the
// log) and answers false.
bool IsElevated();
// Whether the token is elevated or has an elevated twin; false, silently,
// when the token cannot be read.
bool IsElevatable();

// The decisions of the two on Vista and later, from what the token reports.
bool IsElevatedToken(bool tokenIsElevated, TOKEN_ELEVATION_TYPE type);
bool IsElevatableToken(TOKEN_ELEVATION_TYPE type);
