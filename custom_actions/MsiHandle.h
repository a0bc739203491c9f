#pragma once
// Owner of one installer handle made by the library (a record), closed with
// MsiCloseHandle. The session handle an action receives belongs to the installer.
#include <windows.h>
#include <msiquery.h>

#include "core/Holders.h"

namespace HolderDetail
{
inline void CloseMsiHandle(MSIHANDLE handle) { MsiCloseHandle(handle); }
} // namespace HolderDetail

using UniqueMsiHandle = UniqueResource<MSIHANDLE, HolderDetail::CloseMsiHandle>;
