#include "resources/Languages.h"

#include "core/InitOrder.h"

LanguageTable g_languageTable GLINT_INIT_ORDER(INIT_ORDER_LANGUAGE_TABLE) = {
    {1, {0x0001, L"العربية"}},    {2, {0x0804, L"简体中文"}},   {3, {0x0404, L"中國傳統"}},
    {4, {0x0013, L"Nederlands"}}, {5, {0x0009, L"English"}},    {6, {0x000C, L"Français"}},
    {7, {0x0007, L"Deutsch"}},    {8, {0x0008, L"Ελληνικά"}},   {9, {0x000D, L"עברית"}},
    {10, {0x0039, L"हिंदी"}},      {11, {0x0010, L"Italiano"}},  {12, {0x0011, L"日本語"}},
    {13, {0x0012, L"한국의"}},    {14, {0x0016, L"Português"}}, {15, {0x0019, L"Русский"}},
    {16, {0x000A, L"Español"}},   {17, {0x001D, L"Svenska"}},   {18, {0x0022, L"Украинский"}},
};

int32_t g_languageIndex = 0;
LANGID g_uiLangId = 0;
wchar_t g_fullStop = 0;

namespace
{
constexpr wchar_t kIdeographicFullStop = 0x3002;
constexpr LANGID kEnglish = 0x0009;

// Simplified and traditional Chinese, and Japanese.
bool EndsSentencesIdeographically(int32_t index)
{
    return index == 2 || index == 3 || index == 12;
}
} // namespace

void SetLanguage(int32_t index)
{
    g_languageIndex = index;
    const auto row = g_languageTable.find(index);
    g_uiLangId = row != g_languageTable.end() ? row->second.langId : GetUserDefaultUILanguage();
    g_fullStop = EndsSentencesIdeographically(index) ? kIdeographicFullStop : L'.';
}

LANGID AutomaticLanguageFor(LANGID userLanguage)
{
    for (const auto& [index, info] : g_languageTable)
        if (index != 0 && info.langId == userLanguage)
            return userLanguage;
    for (const auto& [index, info] : g_languageTable)
        if (index != 0 && (info.langId & 0xFF) == (userLanguage & 0xFF))
            return userLanguage;
    return kEnglish;
}

void AddAutomaticLanguage()
{
    if (g_languageTable.count(0))
        return;
    g_languageTable.emplace(0, LanguageInfo{AutomaticLanguageFor(GetUserDefaultUILanguage()), nullptr});
}
