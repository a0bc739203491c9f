#pragma once
// The product's identity: its name, the path of its per-user settings key
// and the key of the enciphered string resources. Empty (and null) until
// InitProductSettings runs; every reader of a setting relies on it having run.
#include <windows.h>

#include <string>

#include "core/StringCipher.h"

// "GlintPane\" once set.
extern std::wstring g_productName;
// "Software\GlintForge\GlintPane\" under HKEY_CURRENT_USER; subkeys are named
// by appending their name directly.
extern std::wstring g_settingsKeyPath;
// The 16-byte key of the enciphered string resources (read-only data of the
// library), kStringCipherKeySize bytes. Secret: never logged or shown.
extern const BYTE* g_stringCipherKey;

// Sets the three; any number of calls set the same values again.
void InitProductSettings();
