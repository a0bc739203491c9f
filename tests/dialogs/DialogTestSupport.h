#pragma once
// Shared by the dialog tests: a dialog of the tests' own that records what
// reaches its handlers, and message pumping.
#include "dialogs/Dialog.h"
#include "tests/dialogs/DialogTemplates.h"
#include "tests/resources/ResourceTestSupport.h"

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class TestDialog : public CDialog
{
public:
    explicit TestDialog(UINT templateId = 0) : m_templateId(templateId) {}

    UINT GetTemplateId() override { return m_templateId; }
    INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        m_messages.push_back(message);
        if (m_answer)
        {
            INT_PTR result = 0;
            if (m_answer(message, wParam, lParam, &result))
                return result;
        }
        return CDialog::OnMessage(message, wParam, lParam);
    }
    BOOL OnInitDialog(WPARAM wParam, LPARAM lParam) override
    {
        m_initLParam = lParam;
        return CDialog::OnInitDialog(wParam, lParam);
    }
    UINT GetHelpContext(UINT id, bool* handled) override
    {
        m_helpQuestions.push_back(id);
        const auto answer = m_helpContexts.find(id);
        if (answer == m_helpContexts.end())
            return 0;
        if (answer->second.second)
            *handled = true;
        return answer->second.first;
    }
    BOOL OnToolTipText(UINT controlId, std::wstring* title, std::wstring* text, UINT* iconId, HICON* icon) override
    {
        return m_toolTipHook ? m_toolTipHook(controlId, title, text, iconId, icon) : TRUE;
    }

    UINT m_templateId;
    std::vector<UINT> m_messages;
    LPARAM m_initLParam = 0;
    // Answers a message before CDialog does when it returns true.
    std::function<bool(UINT, WPARAM, LPARAM, INT_PTR*)> m_answer;
    // Help context answers by id: {answer, sets handled}.
    std::map<UINT, std::pair<UINT, bool>> m_helpContexts;
    std::vector<UINT> m_helpQuestions;
    std::function<BOOL(UINT, std::wstring*, std::wstring*, UINT*, HICON*)> m_toolTipHook;
};

// Handles the thread's messages for about the given time.
inline void PumpMessages(DWORD milliseconds)
{
    const DWORD start = GetTickCount();
    do
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(10);
    } while (GetTickCount() - start < milliseconds);
}

inline std::wstring WindowText(HWND window)
{
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

// The log lines since mark that contain text, with the part before text cut off.
inline std::vector<std::wstring> LoggedSince(size_t mark, const std::wstring& text)
{
    std::vector<std::wstring> found;
    for (const std::wstring& line : LogLinesSince(mark))
    {
        const size_t at = line.find(text);
        if (at == std::wstring::npos)
            continue;
        std::wstring rest = line.substr(at);
        while (!rest.empty() && (rest.back() == L'\n' || rest.back() == L'\r'))
            rest.pop_back();
        found.push_back(rest);
    }
    return found;
}
