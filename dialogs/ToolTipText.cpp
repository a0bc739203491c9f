#include "dialogs/ToolTipText.h"

#include "resources/Languages.h"

namespace
{
// The rest of a first line after its first sentence: without leading blanks,
// ending in exactly one full stop unless it asks or exclaims.
void EndSentence(std::wstring& sentence)
{
    const size_t firstWord = sentence.find_first_not_of(L' ');
    sentence.erase(0, firstWord == std::wstring::npos ? sentence.size() : firstWord);
    if (sentence.empty())
        return;
    while (!sentence.empty() && sentence.back() == g_fullStop)
        sentence.pop_back();
    if (sentence.empty() || (sentence.back() != L'?' && sentence.back() != L'!'))
        sentence.push_back(g_fullStop);
}

// Moves the first line of text into title and the first sentence's rest
// before the remaining lines.
void SplitFirstLine(std::wstring& title, std::wstring& text)
{
    const size_t lineEnd = text.find(L'\n');
    title = text.substr(0, lineEnd);
    text = lineEnd == std::wstring::npos ? std::wstring() : text.substr(lineEnd + 1);

    const size_t stop = title.find(g_fullStop);
    if (stop == std::wstring::npos)
        return;
    std::wstring rest = title.substr(stop + 1);
    title.erase(stop);
    if (rest.empty())
        return;
    EndSentence(rest);
    text = text.empty() ? rest : rest + L'\n' + text;
}
} // namespace

void SplitToolTipText(std::wstring& title, std::wstring& text)
{
    const size_t titleBreak = title.find(L'\n');
    if (titleBreak != std::wstring::npos)
    {
        std::wstring moved = title.substr(titleBreak + 1);
        if (!text.empty())
            moved += L'\n' + text;
        title.erase(titleBreak);
        text = std::move(moved);
        return;
    }

    if (text.empty())
    {
        text.swap(title);
        if (text.empty())
            return;
        SplitFirstLine(title, text);
    }

    // A first line of the text ends in a full stop before its line break.
    const size_t textBreak = text.find(L'\n');
    if (textBreak != std::wstring::npos && textBreak != 0 && text[textBreak - 1] != g_fullStop)
        text.insert(textBreak, 1, g_fullStop);
}

void CutToFirstLine(std::wstring& text)
{
    const size_t lineEnd = text.find(L'\n');
    if (lineEnd == std::wstring::npos)
        return;
    text.erase(lineEnd);
    while (!text.empty() && text.back() == g_fullStop)
        text.pop_back();
}

void AppendStateList(std::wstring& text, const std::wstring& entries)
{
    constexpr size_t kSeparatorLength = 2; // ", "
    if (entries.size() < kSeparatorLength + 2)
        return;
    if (!text.empty())
        text += L'\n';
    text += L'[' + entries.substr(kSeparatorLength) + L']';
}
