#pragma once
// The text rules of the control tooltips: a control's string becomes a bold
// title and a text of sentences, and a bracketed list of the control's states
// may follow. The full stop is the UI language's (g_fullStop).
#include <string>

// The longest title a tooltip shows; a longer one is cut.
constexpr size_t kToolTipTitleLength = 98;

// Splits a one-line string into a title (its first sentence, without the
// full stop) and the sentences after it; a title with a line break keeps its
// first line and hands the rest to the text. Both are changed in place.
void SplitToolTipText(std::wstring& title, std::wstring& text);

// Keeps the part before the first line break, without the full stops at its
// end; a text without a line break stays as it is.
void CutToFirstLine(std::wstring& text);

// Appends the state list (entries each led by ", ") to the text as
// "[entry, entry]" on a line of its own; a list shorter than two characters
// once its leading ", " is removed is left out.
void AppendStateList(std::wstring& text, const std::wstring& entries);
