#pragma once
// Answers a task dialog of any process on the test display, as a user would:
// a thread looks for a visible dialog that shows the expected main
// instruction, records its button captions and presses the button with the
// answer's caption, the first one that has it (TDM_CLICK_BUTTON with its
// control id). Wine places the dialog's controls directly under it.
#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class QuestionClicker
{
public:
    QuestionClicker(std::wstring instruction, std::wstring answer)
        : m_instruction(std::move(instruction)), m_answer(std::move(answer)), m_thread([this] { Run(); })
    {
    }
    ~QuestionClicker()
    {
        m_stop = true;
        m_thread.join();
    }
    QuestionClicker(const QuestionClicker&) = delete;
    QuestionClicker& operator=(const QuestionClicker&) = delete;

    bool Answered() const { return m_answered; }
    std::vector<std::wstring> Captions()
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        return m_captions;
    }

private:
    struct Control
    {
        std::wstring className;
        std::wstring text;
        int id;
    };

    static std::vector<Control> ChildrenOf(HWND dialog)
    {
        std::vector<Control> children;
        for (HWND child = GetTopWindow(dialog); child; child = GetWindow(child, GW_HWNDNEXT))
        {
            wchar_t className[64] = {};
            wchar_t text[512] = {};
            GetClassNameW(child, className, 64);
            // Asked of the control itself: GetWindowTextW does not ask a window of another process.
            DWORD_PTR copied = 0;
            SendMessageTimeoutW(child, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                                1000, &copied);
            children.push_back({className, text, GetDlgCtrlID(child)});
        }
        return children;
    }

    // Presses the answer on the dialog when it is the expected one.
    bool TryAnswer(HWND dialog)
    {
        const std::vector<Control> children = ChildrenOf(dialog);
        bool expected = false;
        for (const Control& child : children)
            expected = expected || (child.className == L"Static" && child.text == m_instruction);
        if (!expected)
            return false;
        std::vector<std::wstring> captions;
        int answerId = 0;
        for (const Control& child : children)
        {
            // The verification box has no control id.
            if (child.className != L"Button" || child.id == 0)
                continue;
            captions.push_back(child.text);
            if (child.text == m_answer && !answerId)
                answerId = child.id;
        }
        {
            const std::lock_guard<std::mutex> lock(m_lock);
            m_captions = captions;
        }
        if (!answerId)
            return false;
        return PostMessageW(dialog, TDM_CLICK_BUTTON, static_cast<WPARAM>(answerId), 0) != FALSE;
    }

    void Run()
    {
        while (!m_stop && !m_answered)
        {
            // Every visible dialog is looked at each round: a new dialog may reuse a handle seen before.
            for (HWND window = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); window && !m_answered;
                 window = FindWindowExW(nullptr, window, L"#32770", nullptr))
            {
                if (IsWindowVisible(window) && TryAnswer(window))
                    m_answered = true;
            }
            Sleep(50);
        }
    }

    const std::wstring m_instruction;
    const std::wstring m_answer;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_answered{false};
    std::mutex m_lock;
    std::vector<std::wstring> m_captions;
    std::thread m_thread;
};
