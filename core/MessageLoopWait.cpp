#include "core/MessageLoopWait.h"

#include "core/OpenDialogs.h"
#include "core/WindowsVersion.h"

namespace
{
constexpr DWORD kMessagesPerWakeUp = 100;
constexpr DWORD kWaitEnded = 0xFFFFFFFF;

// QS_ALLINPUT as defined for Windows 8 and later (with QS_TOUCH and
// QS_POINTER). Windows before 8 rejects those two bits with
// ERROR_INVALID_PARAMETER, so there the mask without them is used.
constexpr DWORD kAllInputWindows8 = 0x1CFF;
constexpr DWORD kAllInputBeforeWindows8 = 0x04FF;

// Returns true when a dialog took the message. The windows are copied first:
// a dialog that takes the message may open or close dialogs itself.
bool OfferToOpenDialogs(MSG& message)
{
    for (HWND window : g_openDialogs.Windows())
    {
        if (window && IsDialogMessageW(window, &message))
            return true;
    }
    return false;
}
} // namespace

DWORD WaitWithMessageLoop(const HANDLE& handle, const std::function<bool()>& abort)
{
    const DWORD wakeMask = IsWindows8OrGreater() ? kAllInputWindows8 : kAllInputBeforeWindows8;
    for (;;)
    {
        // The queue is emptied at most 100 messages at a time, so the wait
        // must also wake for messages already queued: without
        // MWMO_INPUTAVAILABLE it wakes only for input that arrived after the
        // queue was last looked at. The abort callback removes nothing, so
        // there it wakes for new input only, or it would spin.
        const DWORD result =
            MsgWaitForMultipleObjectsEx(1, &handle, INFINITE, wakeMask, abort ? 0 : MWMO_INPUTAVAILABLE);
        if (result != WAIT_OBJECT_0 + 1)
            return result;

        if (abort)
        {
            if (abort())
                return kWaitEnded;
            continue;
        }

        MSG message;
        for (DWORD handled = 0; handled < kMessagesPerWakeUp; ++handled)
        {
            if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
                break;
            if (message.message == WM_QUIT)
                return kWaitEnded;
            if (!OfferToOpenDialogs(message))
            {
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
        }
    }
}
