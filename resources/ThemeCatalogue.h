#pragma once
// The theme catalogue: the "TIF" ids of the resource library that a theme
// module may replace, and the decoded replacement images of a complete theme.
// Built once per process, right after the resource library is loaded.
#include <windows.h>
#include <wincodec.h>

#include "core/ComPtr.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct ThemeImage
{
    int32_t resourceID;
    std::wstring pathText;           // the theme's "PATH" text; nothing reads it
    ComPtr<IWICBitmapSource> bitmap; // the theme's first frame; null when the theme gives none
};

struct ThemeCatalogue
{
    std::wstring themePath;         // set only when the theme module could be loaded
    std::vector<ThemeImage> images; // one per id, ascending
};

// Replaced (possibly by null) by LoadResourceLibrary; deleted by the exit
// clean-up. The image loader reads it through LoadedThemeCatalogue.
extern std::unique_ptr<ThemeCatalogue> g_themeCatalogue;

// The ids a theme may replace: low <= id < high.
constexpr int32_t kFirstThemeId = 103;
constexpr int32_t kThemeIdEnd = 1103;

// What EnumThemeResourceProc fills.
struct ThemeEnumeration
{
    ThemeCatalogue* catalogue;
    int32_t low;
    int32_t high;
};

// A catalogue of every "TIF" id of the resource library in the range, with
// the images of the theme module at `path` (null or empty: no theme). Null
// when the theme is incomplete: some "PATH" resource without a usable image.
std::unique_ptr<ThemeCatalogue> LoadThemeCatalogue(const wchar_t* path);

// EnumResourceNamesW callback; parameter: a ThemeEnumeration. Appends each
// integer name in the range; always goes on.
BOOL CALLBACK EnumThemeResourceProc(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR parameter);
