#include "resources/LocalizedStrings.h"

#include "core/InitOrder.h"
#include "core/Log.h"
#include "core/ProductSettings.h"
#include "core/StringCipher.h"
#include "core/Strings.h"
#include "resources/Languages.h"
#include "resources/ResourceLibrary.h"
#include "resources/Xxtea.h"

#include <cstring>
#include <optional>
#include <vector>

StringCache g_stringCache GLINT_INIT_ORDER(INIT_ORDER_STRING_CACHE);
std::recursive_mutex g_stringCacheLock GLINT_INIT_ORDER(INIT_ORDER_STRING_CACHE_LOCK);

namespace
{
constexpr unsigned kStringsPerBlock = 16;
constexpr StringCacheKey kMissingStringKey{0, 0};

// The units of the entry at `slot` of a string-table block of `size` bytes,
// as stored. A block whose length fields run past its end holds nothing from
// there on: such an entry counts as missing, like an empty slot.
std::optional<std::wstring> EntryOfBlock(const BYTE* data, DWORD size, unsigned slot)
{
    DWORD offset = 0;
    for (unsigned index = 0; index < kStringsPerBlock; ++index)
    {
        if (size - offset < sizeof(WORD))
            return std::nullopt;
        WORD length;
        std::memcpy(&length, data + offset, sizeof(length));
        offset += sizeof(WORD);
        if (length > (size - offset) / sizeof(wchar_t))
            return std::nullopt;
        if (index == slot)
        {
            if (length == 0)
                return std::nullopt;
            std::wstring units(length, L'\0');
            std::memcpy(units.data(), data + offset, length * sizeof(wchar_t));
            return units;
        }
        offset += length * sizeof(wchar_t);
    }
    return std::nullopt;
}

std::optional<std::wstring> FindStoredString(uint32_t id, LANGID language)
{
    const WORD block = static_cast<WORD>(id / kStringsPerBlock + 1);
    HMODULE module;
    const HRSRC found = FindResourceExInModules(RT_STRING, MAKEINTRESOURCEW(block), language, &module);
    if (!found)
        return std::nullopt;
    const BYTE* data = LockedResource(module, found);
    if (!data)
        return std::nullopt;
    return EntryOfBlock(data, SizeofResource(module, found), id % kStringsPerBlock);
}

// The enciphered units as whole little-endian words, deciphered into `text`;
// the text ends at its first zero unit, at the latest at the zero unit added
// after them. False when the text cannot be read.
bool Decipher(const std::wstring& stored, std::wstring& text)
{
    const size_t bytes = stored.size() * sizeof(wchar_t);
    const size_t words = (bytes + 3) / 4;
    std::vector<uint32_t> buffer(words + 1, 0);
    std::memcpy(buffer.data(), stored.data(), bytes);
    if (words > 1)
    {
        // Without the key the text cannot be read; it counts as missing.
        if (!g_stringCipherKey)
            return false;
        const auto key = StringCipherKeyWords(g_stringCipherKey);
        XxteaCrypt(buffer.data(), key.data(), -static_cast<int32_t>(words));
    }
    text = reinterpret_cast<const wchar_t*>(buffer.data());
    return true;
}

// The text of a stored string: as stored from id 20000 up, else deciphered.
bool ReadStoredString(uint32_t id, const std::wstring& stored, std::wstring& text)
{
    if (id < kFirstPlainStringId)
        return Decipher(stored, text);
    text = stored;
    return true;
}

// The text of every missing string, created empty when it is not there yet.
const std::wstring& MissingStringText()
{
    return g_stringCache[kMissingStringKey];
}

// Takes the converted text. An entry once stored is never rewritten, even
// when a later look-up in language 0 finds another text (another thread
// locale, another primary module): a reader of an earlier reference, which
// reads without the lock, never sees its text change or move.
const std::wstring& StoreInCache(const StringCacheKey& key, const std::wstring& text)
{
    // {0, 0} is the slot of the missing-string text, which keeps its text
    // whatever is looked up: string 0 found only through language 0 reads as
    // missing, as it does with the UI language 0.
    if (key.id == kMissingStringKey.id && key.langId == kMissingStringKey.langId)
        return MissingStringText();
    return g_stringCache.try_emplace(key, text).first->second;
}
} // namespace

const std::wstring& GetResourceString(uint32_t id)
{
    const std::lock_guard<std::recursive_mutex> lock(g_stringCacheLock);
    StringCacheKey key{id, g_uiLangId};
    if (const auto cached = g_stringCache.find(key); cached != g_stringCache.end())
        return cached->second;

    std::optional<std::wstring> stored = FindStoredString(id, key.langId);
    if (!stored && key.langId != 0)
    {
        // Language 0 lets the system choose by the thread's language.
        key.langId = 0;
        stored = FindStoredString(id, 0);
    }
    std::wstring text;
    if (!stored || !ReadStoredString(id, *stored, text))
    {
        Log(L"String resource not found (%u)", id);
        return MissingStringText();
    }
    ConvertBreakTags(text);
    return StoreInCache(key, text);
}

void ConvertBreakTags(std::wstring& text)
{
    static const wchar_t* const kTags[][2] = {
        {L"<br> ", L"<br>"},
        {L"<br/> ", L"<br/>"},
        {L"<br /> ", L"<br />"},
    };
    for (const auto& tag : kTags)
        if (ReplaceAll(text, tag[0], L"\n") == 0)
            ReplaceAll(text, tag[1], L"\n");
}
