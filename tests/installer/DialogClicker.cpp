// The demo's clicker: finds the dialog that an installer action shows, by its
// main instruction, prints what it shows and, when asked, presses the button
// of the given caption (a command link's first line) as a user would.
//     DialogClicker.exe <main instruction> [<caption>]
// The output, in UTF-8, one item a line:
//     window <left> <top> <width> <height>      (screen coordinates)
//     title <window title>
//     text <text of a static control>           (main instruction, content)
//     button <caption>                          (a command link's note after " / ")
//     pressed <caption>                         (after the press)
//     other <title>: <texts>                    (when no such dialog came)
// Exit code 0, or 1 when no such dialog appeared within two minutes, it has
// no such button, or it did not close after the press. Wine places a task
// dialog's buttons directly under the dialog window.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr DWORD kAppearTimeoutMs = 120000;
constexpr DWORD kCloseTimeoutMs = 10000;

struct Control
{
    HWND window;
    std::wstring className;
    std::wstring text;
};

void Print(std::wstring line)
{
    line.erase(std::remove(line.begin(), line.end(), L'\r'), line.end());
    line += L'\n';
    const int size = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(size > 0 ? size : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, bytes.data(), size, nullptr, nullptr);
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size() - 1), &written,
              nullptr);
}

std::wstring TextOf(HWND window)
{
    const int length = GetWindowTextLengthW(window);
    std::wstring text(length + 1, L'\0');
    text.resize(GetWindowTextW(window, text.data(), length + 1));
    return text;
}

std::wstring FirstLine(const std::wstring& text)
{
    return text.substr(0, text.find(L'\n'));
}

std::wstring OnOneLine(std::wstring text)
{
    for (size_t at; (at = text.find(L'\n')) != std::wstring::npos;)
        text.replace(at, 1, L" / ");
    return text;
}

std::vector<Control> ChildrenOf(HWND dialog)
{
    std::vector<Control> children;
    for (HWND child = GetTopWindow(dialog); child; child = GetWindow(child, GW_HWNDNEXT))
    {
        wchar_t className[64] = {};
        GetClassNameW(child, className, 64);
        children.push_back({child, className, TextOf(child)});
    }
    return children;
}

bool IsButton(const Control& control)
{
    // The verification box and the expando button have no control id.
    return control.className == L"Button" && GetDlgCtrlID(control.window) != 0;
}

bool ShowsInstruction(HWND dialog, const std::wstring& instruction)
{
    for (const Control& child : ChildrenOf(dialog))
        if (child.className == L"Static" && FirstLine(child.text) == instruction)
            return true;
    return false;
}

template <typename Visit> void ForEachVisibleDialog(Visit visit)
{
    for (HWND window = FindWindowExW(nullptr, nullptr, L"#32770", nullptr); window;
         window = FindWindowExW(nullptr, window, L"#32770", nullptr))
        if (IsWindowVisible(window))
            visit(window);
}

// Every visible dialog is looked at each round: a new one may reuse a handle seen before.
HWND WaitForDialog(const std::wstring& instruction)
{
    for (DWORD waited = 0; waited < kAppearTimeoutMs; waited += 100, Sleep(100))
    {
        HWND found = nullptr;
        ForEachVisibleDialog([&](HWND dialog) {
            if (!found && ShowsInstruction(dialog, instruction))
                found = dialog;
        });
        if (found)
            return found;
    }
    return nullptr;
}

// The dialogs on screen when the expected one did not come, for the log.
void ReportOtherDialogs()
{
    ForEachVisibleDialog([](HWND dialog) {
        std::wstring texts;
        for (const Control& child : ChildrenOf(dialog))
            if (!child.text.empty())
                texts += (texts.empty() ? L"" : L" | ") + OnOneLine(child.text);
        Print(L"other " + TextOf(dialog) + L": " + texts);
    });
}

void Describe(HWND dialog)
{
    RECT rect = {};
    GetWindowRect(dialog, &rect);
    Print(L"window " + std::to_wstring(rect.left) + L" " + std::to_wstring(rect.top) + L" " +
          std::to_wstring(rect.right - rect.left) + L" " + std::to_wstring(rect.bottom - rect.top));
    Print(L"title " + TextOf(dialog));
    const std::vector<Control> children = ChildrenOf(dialog);
    for (const Control& child : children)
        if (child.className == L"Static" && !child.text.empty())
            Print(L"text " + OnOneLine(child.text));
    for (const Control& child : children)
        if (IsButton(child))
            Print(L"button " + OnOneLine(child.text));
}

// Presses the button as TDM_CLICK_BUTTON does for a user's click, and waits
// until the dialog has gone from the screen.
bool Press(HWND dialog, const std::wstring& caption)
{
    for (const Control& child : ChildrenOf(dialog))
    {
        if (!IsButton(child) || FirstLine(child.text) != caption)
            continue;
        if (!PostMessageW(dialog, TDM_CLICK_BUTTON, static_cast<WPARAM>(GetDlgCtrlID(child.window)), 0))
            return false;
        for (DWORD waited = 0; waited < kCloseTimeoutMs; waited += 50, Sleep(50))
            if (!IsWindow(dialog) || !IsWindowVisible(dialog))
            {
                Print(L"pressed " + caption);
                return true;
            }
        return false;
    }
    return false;
}
} // namespace

int main()
{
    int argc = 0;
    const std::unique_ptr<wchar_t*, decltype(&LocalFree)> argv(CommandLineToArgvW(GetCommandLineW(), &argc),
                                                                &LocalFree);
    if (!argv || argc < 2)
    {
        Print(L"usage: DialogClicker.exe <main instruction> [<caption>]");
        return 2;
    }
    const HWND dialog = WaitForDialog(argv.get()[1]);
    if (!dialog)
    {
        ReportOtherDialogs();
        return 1;
    }
    // Away from the dialog, so that no button shows as hovered in a picture.
    SetCursorPos(0, 0);
    Describe(dialog);
    if (argc > 2 && !Press(dialog, argv.get()[2]))
        return 1;
    return 0;
}
