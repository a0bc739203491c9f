#pragma once
// Which Windows the process runs on. These are the library's own tests, not
// the SDK helpers of the same names: each asks RtlVerifyVersionInfo once and
// keeps the answer for the life of the process.

// True when Windows is version 6.minor or later (10.0 passes for every minor).
bool IsOsVersionAtLeast(unsigned short minor);

bool IsWindowsVistaOrGreater();
bool IsWindows8OrGreater();
bool IsWindows8Point1OrGreater();
