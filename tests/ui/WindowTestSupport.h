#pragma once
// Real windows for the toolkit's tests, on the test run's X display: a plain
// top-level test window, controls of the system's classes inside it, a
// wrapper of the test window that stands in for a dialog (it can supply a
// Direct2D factory and a default image, and records what it is sent), and
// the pumping of the thread's messages.
#include <windows.h>
#include <commctrl.h>
#include <d2d1.h>

#include <gtest/gtest.h>

#include <vector>

#include "core/Clock.h"
#include "core/ComPtr.h"
#include "core/Holders.h"
#include "ui/Controls.h"
#include "ui/WindowMessages.h"
#include "ui/WindowProperties.h"

namespace UiTest
{
inline constexpr wchar_t kTestWindowClass[] = L"GlintToolkitTestWindow";

// A hidden top-level window, or a visible child of parent. (Without a window
// manager, Wine takes about two seconds to destroy a visible top-level window.)
inline HWND CreateTestWindow(HWND parent = nullptr, int x = 100, int y = 100, int width = 400, int height = 300,
                             bool visible = false)
{
    static const ATOM registered = [] {
        WNDCLASSEXW windowClass = {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kTestWindowClass;
        return RegisterClassExW(&windowClass);
    }();
    EXPECT_NE(registered, 0);
    const DWORD style =
        (parent ? WS_CHILD | WS_VISIBLE : WS_POPUP) | (visible ? WS_VISIBLE : 0) | WS_CLIPCHILDREN;
    return CreateWindowExW(0, kTestWindowClass, L"toolkit test", style, x, y, width, height, parent, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

// A visible child control of a system class.
inline HWND CreateControl(const wchar_t* className, DWORD style, HWND parent, int id, int x = 10, int y = 10,
                          int width = 100, int height = 40, const wchar_t* text = L"")
{
    return CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
}

// Dispatches the thread's messages for about the given time.
inline void PumpMessages(DWORD milliseconds)
{
    const uint64_t end = GetMilliseconds() + milliseconds;
    do
    {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(5);
    } while (GetMilliseconds() < end);
}

// Pumps messages until done() or about half a minute has passed: injected
// input goes through the X server, which a loaded machine may serve late.
template <class Done>
bool PumpUntil(Done done)
{
    const uint64_t end = GetMilliseconds() + 30000;
    while (!done() && GetMilliseconds() < end)
        PumpMessages(10);
    return done();
}

struct Notification
{
    HWND from;
    UINT_PTR id;
    UINT code;
    WPARAM wParam;
};

// The wrapper of a window that plays a dialog's part for its controls.
class ParentWrapper : public CWnd
{
public:
    explicit ParentWrapper(HWND window) : CWnd(window) {}

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message)
        {
        case WM_GETD2DFACTORY:
            if (!m_factory)
                break;
            *reinterpret_cast<ID2D1Factory**>(lParam) = m_factory;
            return 1;
        case WM_GETDEFAULTIMAGE:
            if (!m_defaultImage)
                break;
            return reinterpret_cast<LRESULT>(m_defaultImage);
        case WM_CLICKSOUND:
            m_clickSounds.push_back({reinterpret_cast<HWND>(lParam), 0, 0, wParam});
            return 0;
        case WM_NOTIFY:
        {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            m_notifications.push_back({header->hwndFrom, header->idFrom, header->code, wParam});
            break;
        }
        case WM_COMMAND:
            m_commands.push_back({reinterpret_cast<HWND>(lParam), LOWORD(wParam), HIWORD(wParam), wParam});
            break;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

    ID2D1Factory* m_factory = nullptr; // borrowed
    HANDLE m_defaultImage = nullptr;
    std::vector<Notification> m_clickSounds; // from: the control; wParam: its "Sound"
    std::vector<Notification> m_notifications;
    std::vector<Notification> m_commands; // id: the control id; code: the notification code
};

// The bitmap that a button or static holds.
inline HBITMAP HeldBitmap(HWND control)
{
    wchar_t className[32] = {};
    GetClassNameW(control, className, 32);
    const UINT message = _wcsicmp(className, L"static") == 0 ? STM_GETIMAGE : BM_GETIMAGE;
    return reinterpret_cast<HBITMAP>(SendMessageW(control, message, IMAGE_BITMAP, 0));
}

inline SIZE BitmapSize(HBITMAP bitmap)
{
    BITMAP description = {};
    EXPECT_EQ(GetObjectW(bitmap, sizeof description, &description), int(sizeof description));
    return {description.bmWidth, description.bmHeight};
}

// The description of 32-bit pixels of width x height, top row first.
inline BITMAPINFO TopDown32BitInfo(int width, int height)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    return info;
}

// A new 32-bit DIB of the given size (owned by the caller).
inline HBITMAP NewBitmap(int width = 8, int height = 8)
{
    BITMAPINFO info = TopDown32BitInfo(width, height);
    void* bits = nullptr;
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
}

inline bool IsBitmap(HANDLE object) { return GetObjectType(object) == OBJ_BITMAP; }
} // namespace UiTest
