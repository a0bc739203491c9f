#include "core/Strings.h"

#include <windows.h>

#include <cstdarg>
#include <cwctype>
#include <cstdio>
#include <memory>

std::wstring ToWString(const wchar_t* text)
{
    return text ? std::wstring(text) : std::wstring();
}

std::wstring FormatStringV(const wchar_t* format, va_list args)
{
    if (!format || !*format)
        return {};
    // _vscwprintf and vswprintf_s are the runtime's own formatters, in which
    // "%s" takes a wide string (C99's wide printf would take a narrow one).
    va_list measure;
    va_copy(measure, args);
    const int length = _vscwprintf(format, measure);
    va_end(measure);
    if (length <= 0)
        return {};
    const size_t count = static_cast<size_t>(length) + 1;
    auto buffer = std::make_unique<wchar_t[]>(count);
    vswprintf_s(buffer.get(), count, format, args);
    return std::wstring(buffer.get());
}

void FormatString(std::wstring& out, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    out = FormatStringV(format, args);
    va_end(args);
}

std::wstring FormatString(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    std::wstring result = FormatStringV(format, args);
    va_end(args);
    return result;
}

int ReplaceAll(std::wstring& text, const wchar_t* search, const wchar_t* replacement)
{
    const std::wstring what = ToWString(search);
    const std::wstring with = ToWString(replacement);
    if (what.empty())
        return 0;
    int count = 0;
    for (size_t at = text.find(what); at != std::wstring::npos; at = text.find(what, at + with.size()))
    {
        text.replace(at, what.size(), with);
        ++count;
    }
    return count;
}

bool ContainsNoCase(const std::wstring& text, const wchar_t* search)
{
    const std::wstring what = ToWString(search);
    // An empty text contains nothing, not even the empty search text.
    if (text.empty())
        return false;
    for (size_t start = 0; start + what.size() <= text.size(); ++start)
    {
        size_t i = 0;
        while (i < what.size() && towupper(text[start + i]) == towupper(what[i]))
            ++i;
        if (i == what.size())
            return true;
    }
    return false;
}

bool LessNoCase(const std::wstring& left, const wchar_t* right)
{
    return _wcsicmp(left.c_str(), right ? right : L"") < 0;
}

bool EqualsAsciiNoCase(const wchar_t* left, const wchar_t* right)
{
    const auto fold = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; };
    left = left ? left : L"";
    right = right ? right : L"";
    for (; *left && *right; ++left, ++right)
    {
        if (fold(*left) != fold(*right))
            return false;
    }
    return *left == *right;
}

void MultiByteToWString(std::wstring& out, const char* text, unsigned codePage)
{
    if (!text)
        return;
    out.clear();
    const int length = static_cast<int>(strlen(text));
    if (length == 0)
        return;
    const int count = MultiByteToWideChar(codePage, 0, text, length, nullptr, 0);
    if (count == 0)
        return;
    out.resize(static_cast<size_t>(count));
    MultiByteToWideChar(codePage, 0, text, length, out.data(), count);
}

std::string WStringToMultiByte(const std::wstring& text, unsigned codePage)
{
    if (text.empty())
        return {};
    const int length = static_cast<int>(text.size());
    const int count = WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (count == 0)
        return {};
    std::string result(static_cast<size_t>(count), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), length, result.data(), count, nullptr, nullptr);
    return result;
}

std::wstring Utf8ToWString(const std::string& utf8)
{
    // n bytes of UTF-8 never need more than n UTF-16 code units.
    std::wstring buffer(utf8.size() + 1, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, buffer.data(), static_cast<int>(buffer.size()));
    return std::wstring(buffer.c_str());
}
