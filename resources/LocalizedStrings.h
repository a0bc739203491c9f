#pragma once
// Localized strings from the string tables of the primary module or the
// resource library, in the UI language, deciphered (ids below 20000 are
// stored enciphered with XXTEA) and with their line-break tags converted.
// Every text is kept until unload.
#include <windows.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

struct StringCacheKey
{
    uint32_t id;
    LANGID langId;

    bool operator<(const StringCacheKey& other) const
    {
        return id != other.id ? id < other.id : langId < other.langId;
    }
};

// Only grows. The key {0, 0} holds the text returned for every missing string.
using StringCache = std::map<StringCacheKey, std::wstring>;
extern StringCache g_stringCache;
// Held for the whole of each GetResourceString and LocalizeDialog call.
// Recursive: a dialog procedure may ask for strings while it is held.
extern std::recursive_mutex g_stringCacheLock;

// The text of the string in the UI language, else in language 0 (the system
// chooses), else the text of missing strings. The reference stays valid
// until unload. Never throws for a missing string.
const std::wstring& GetResourceString(uint32_t id);

// Turns "<br>", "<br/>" and "<br />", each optionally followed by one blank,
// into "\n": of each tag, the form with the blank when there is one, else the bare form.
void ConvertBreakTags(std::wstring& text);
