#pragma once
// Registry access for the whole library. The readers never fail loudly: a
// key or value that cannot be read gives the default (false, 0, the empty
// string, the empty vector). Every key opened here is closed on every path.
#include <windows.h>

#include <string>
#include <vector>

#include "core/Holders.h"

// One registry write for WriteRegistryValue.
struct RegistryValue
{
    HKEY root;
    const wchar_t* subkey;
    const wchar_t* name; // null names the key's default value
    DWORD type;          // REG_SZ, REG_EXPAND_SZ, REG_BINARY, REG_DWORD or REG_NONE are written
    union
    {
        DWORD dword;      // REG_DWORD
        const void* data; // a null-terminated wide string (REG_SZ, REG_EXPAND_SZ) or bytes
    };
    DWORD size; // byte count of the data for REG_BINARY and REG_NONE
};

// root\subkey opened with the access (view flags included); empty when it cannot be opened.
UniqueHKEY OpenRegistryKey(HKEY root, const wchar_t* subkey, REGSAM access);

// Reads HKEY_CURRENT_USER\subkey\name (32-bit view) into *value. False, with
// *value unchanged, when the subkey or name is null or empty or the value
// cannot be read as at most 4 bytes.
bool ReadRegistryDword(const wchar_t* subkey, const wchar_t* name, DWORD* value);

// The DWORD "Language" of HKEY_CURRENT_USER\subkey (64-bit view); 0 when it
// cannot be read or is of another type.
DWORD ReadLanguageSetting(const wchar_t* subkey);

// The value's text (64-bit view unless another view flag is given), up to
// its first zero and never beyond the value's size; any value type is taken
// as UTF-16 text. Empty on any failure.
std::wstring ReadRegistryString(HKEY root, const wchar_t* subkey, const wchar_t* name,
                                REGSAM view = KEY_WOW64_64KEY);

// The value's bytes (64-bit view); empty on any failure.
std::vector<BYTE> ReadRegistryBinary(HKEY root, const wchar_t* subkey, const wchar_t* name);

// Creates root\subkey when needed (64-bit view) and writes the value. Fails
// only when the key cannot be created or opened; the write itself is not checked.
HRESULT WriteRegistryValue(const RegistryValue& value);
