#pragma once
// The product's UI languages and the language state of the process. The
// indexes are the values of the per-user "Language" setting; index 0, the
// automatic choice, is added at run time.
#include <windows.h>

#include <cstdint>
#include <map>

struct LanguageInfo
{
    LANGID langId;
    const wchar_t* nativeName; // null in the automatic row
};

using LanguageTable = std::map<int32_t, LanguageInfo>;

// Built at load with the rows 1 to 18.
extern LanguageTable g_languageTable;
// The chosen index (0 = automatic), the language of every resource look-up
// and of system messages in log lines, and the sentence end of the UI
// language: all set by SetLanguage, without a lock, by the thread of the
// running custom action before it shows anything.
extern int32_t g_languageIndex;
extern LANGID g_uiLangId;
extern wchar_t g_fullStop;

// Accepts any index; one without a row takes the user's default UI language.
void SetLanguage(int32_t index);

// Adds row 0 once, from the user's default UI language.
void AddAutomaticLanguage();
// The language of row 0 for a user language: the user's own id when a row
// has it or its low 8 bits, else English.
LANGID AutomaticLanguageFor(LANGID userLanguage);
