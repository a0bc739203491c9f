#pragma once
// The product's localized resource library "GlintPaneResource.dll" and the
// look-ups through which every resource of the library is found: first in
// the primary module, then in the resource library, which is loaded as a
// data file on the first miss. The load and the theme catalogue built with it
// are serialised by the string-cache lock, so look-ups may run on any thread.
#include <windows.h>

#include <string>

// The module searched first. Null (the usual case) means the executable of
// the running process; nothing in the library sets it to anything else.
extern HMODULE g_primaryModule;
// The resource library loaded as a data file; null until a load succeeds.
// Freed by the exit clean-up.
extern HMODULE g_resourceLibrary;
// Copy of the full path it was loaded from, on the process heap; freed by the exit clean-up.
extern wchar_t* g_resourceLibraryPath;

// The shell extension's class key under HKEY_CLASSES_ROOT; its default value
// is the full path of the installed shell extension.
extern const wchar_t kShellExtensionClassKey[];

// The install folder with its trailing backslash: the primary module's folder
// when one is set, else the shell extension's; empty when neither is known.
std::wstring GetInstallFolder();

// Loads the resource library from the install folder ("\x64\" read as
// "\Win32\") and builds the theme catalogue, once; a failed load is tried
// again by the next call.
void LoadResourceLibrary();

struct ThemeCatalogue;
// The theme catalogue built with the resource library's load (null before it,
// and when there is none), read under the lock of that load. It stays as it
// is until the exit clean-up.
const ThemeCatalogue* LoadedThemeCatalogue();

// The resource in the primary module, else in the resource library; null
// when neither has it. *module receives the module it was found in (null on
// a miss, and when found in the primary module while that is null).
HRSRC FindResourceInModules(const wchar_t* type, const wchar_t* name, HMODULE* module);
// As FindResourceInModules, in the given language in both modules.
HRSRC FindResourceExInModules(const wchar_t* type, const wchar_t* name, LANGID language, HMODULE* module);

// The bytes of a resource found in the module (LoadResource, then
// LockResource); null when either fails. They stay as long as the module.
const BYTE* LockedResource(HMODULE module, HRSRC resource);
