#pragma once
// The property CustomActionData of the running installation; empty when it
// cannot be read.
#include <windows.h>
#include <msi.h>

#include <string>

std::wstring GetCustomActionData(MSIHANDLE install);
