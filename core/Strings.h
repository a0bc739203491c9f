#pragma once
// Wide-string helpers shared by the whole library. All texts are UTF-16;
// narrow strings appear only as conversion input or output.
#include <cstdarg>
#include <string>

// A new wide string with the text; null gives the empty string.
std::wstring ToWString(const wchar_t* text);

// printf-style formatting ("%s" takes a wide string). A null or empty format
// gives the empty string; the first form replaces the contents of `out`.
void FormatString(std::wstring& out, const wchar_t* format, ...);
std::wstring FormatString(const wchar_t* format, ...);
std::wstring FormatStringV(const wchar_t* format, va_list args);

// Replaces every occurrence in place; text produced by a replacement is not
// searched again. Returns the number of replacements.
int ReplaceAll(std::wstring& text, const wchar_t* search, const wchar_t* replacement);

// Case-insensitive search and ordering, folding only the letters A to Z.
bool ContainsNoCase(const std::wstring& text, const wchar_t* search);
bool LessNoCase(const std::wstring& left, const wchar_t* right);
// Equality where only the letters A to Z match a to z; every other character
// must be equal. Null counts as the empty text.
bool EqualsAsciiNoCase(const wchar_t* left, const wchar_t* right);

// Replaces `out` with the converted text; a null text leaves `out` as it was.
void MultiByteToWString(std::wstring& out, const char* text, unsigned codePage);
std::string WStringToMultiByte(const std::wstring& text, unsigned codePage);
std::wstring Utf8ToWString(const std::string& utf8);
