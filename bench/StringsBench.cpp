// Benchmark of the localized strings: a cached GetResourceString hit against
// a plain look-up in a std::map of the same size under the same kind of lock,
// and the first, uncached look-up of a string (string-table look-up,
// deciphering, break-tag conversion, insert). Prints the times per look-up.
//     strings_bench.exe [rounds] [path of GlintPaneResource.dll]
// The resource library defaults to ..\resource_library\ beside this program
// in the build tree; it stands in as the primary module.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "core/Holders.h"
#include "core/ProductSettings.h"
#include "resources/Languages.h"
#include "resources/LocalizedStrings.h"
#include "resources/ResourceLibrary.h"

namespace
{
// The string every round looks up: 128 characters enciphered, with no tags.
constexpr uint32_t c_stringId = 10511;
// Ids the library holds, to give both maps a realistic size.
constexpr uint32_t c_ids[] = {1,     2,   4,     6,     7,     10507, 10508, 10509, 101, 10269, 10510, 10511,
                              10505, 135, 10506, 10011, 10013, 130,   140,   192,   214, 10259, 10267, 1001};
constexpr int c_languages[] = {5, 7, 12};

double Now()
{
    static LARGE_INTEGER frequency = []
    {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

std::wstring DefaultLibraryPath()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.rfind(L'\\') + 1) + L"..\\resource_library\\GlintPaneResource.dll";
}
} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 200000;
    std::wstring libraryPath = DefaultLibraryPath();
    if (argc > 2)
        libraryPath = std::wstring(argv[2], argv[2] + std::strlen(argv[2]));
    const UniqueHModule library(LoadLibraryExW(libraryPath.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    if (!library || rounds <= 0)
    {
        std::printf("cannot load %ls\n", libraryPath.c_str());
        return 1;
    }
    g_primaryModule = library.Get();
    InitProductSettings();

    // Fill the cache with every string in three languages, and a plain map beside it.
    for (const int language : c_languages)
    {
        SetLanguage(language);
        for (const uint32_t id : c_ids)
            GetResourceString(id);
    }
    SetLanguage(5);
    const StringCache plainMap = g_stringCache;
    std::recursive_mutex plainLock;
    if (GetResourceString(c_stringId).empty())
    {
        std::printf("string %u not found\n", c_stringId);
        return 1;
    }

    size_t sink = 0;
    double start = Now();
    for (int i = 0; i < rounds; ++i)
        sink += GetResourceString(c_stringId).size();
    const double cached = (Now() - start) / rounds;

    const StringCacheKey key{c_stringId, g_uiLangId};
    start = Now();
    for (int i = 0; i < rounds; ++i)
    {
        const std::lock_guard<std::recursive_mutex> lock(plainLock);
        sink += plainMap.find(key)->second.size();
    }
    const double plain = (Now() - start) / rounds;

    // Uncached: the entry is taken out of the cache before each timed look-up.
    const int uncachedRounds = rounds / 10 > 0 ? rounds / 10 : 1;
    double uncached = 0;
    for (int i = 0; i < uncachedRounds; ++i)
    {
        {
            const std::lock_guard<std::recursive_mutex> lock(g_stringCacheLock);
            g_stringCache.erase(key);
        }
        start = Now();
        sink += GetResourceString(c_stringId).size();
        uncached += Now() - start;
    }
    uncached /= uncachedRounds;

    std::printf("strings_bench: %zu cached strings, %d rounds (checksum %zu)\n", plainMap.size(), rounds,
                sink);
    std::printf("  cached GetResourceString hit      %8.1f ns\n", cached * 1e9);
    std::printf("  std::map + recursive_mutex find   %8.1f ns   (hit / plain %.2f)\n", plain * 1e9,
                cached / plain);
    std::printf("  first look-up (find, decipher, convert) %8.1f ns\n", uncached * 1e9);
    g_primaryModule = nullptr;
    return 0;
}
