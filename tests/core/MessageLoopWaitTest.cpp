#include "core/Clock.h"
#include "core/Holders.h"
#include "core/MessageLoopWait.h"
#include "core/OpenDialogs.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <thread>

namespace
{
constexpr DWORD kWaitEnded = 0xFFFFFFFF;

// A message-only window that counts the WM_APP messages dispatched to it and
// sets an event when the count reaches a given number.
struct CountingWindow
{
    UniqueHWnd window;
    int count = 0;
    int signalAt = 0;
    HANDLE signal = nullptr;

    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<CountingWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (self && message == WM_APP && ++self->count == self->signalAt)
            SetEvent(self->signal);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }

    CountingWindow()
    {
        WNDCLASSW windowClass = {};
        windowClass.lpfnWndProc = Proc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"CountingWindow";
        RegisterClassW(&windowClass);
        window.Reset(CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     windowClass.hInstance, nullptr));
        SetWindowLongPtrW(window.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
};

int DrainQueuedMessages(UINT message)
{
    int drained = 0;
    MSG queued;
    while (PeekMessageW(&queued, nullptr, message, message, PM_REMOVE))
        ++drained;
    return drained;
}
} // namespace

TEST(WaitWithMessageLoop, SignalledHandleEndsAtOnceLeavingMessagesQueued)
{
    UniqueHandle event(CreateEventW(nullptr, TRUE, TRUE, nullptr));
    for (int i = 0; i < 5; ++i)
        PostThreadMessageW(GetCurrentThreadId(), WM_APP, 0, 0);
    EXPECT_EQ(WaitWithMessageLoop(event.Get()), 0u);
    EXPECT_EQ(DrainQueuedMessages(WM_APP), 5);
}

TEST(WaitWithMessageLoop, NullOrNonWaitableHandleFails)
{
    UniqueHandle token;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, token.Put()));
    const HANDLE handles[] = {nullptr, token.Get()};
    for (HANDLE handle : handles)
        EXPECT_EQ(WaitWithMessageLoop(handle), kWaitEnded) << "handle " << handle;
}

TEST(WaitWithMessageLoop, AbandonedMutexIsReturnedAsItIs)
{
    HANDLE mutex = nullptr;
    // A thread that ends while owning the mutex abandons it.
    std::thread owner([&] { mutex = CreateMutexW(nullptr, TRUE, nullptr); });
    owner.join();
    UniqueHandle holder(mutex);
    EXPECT_EQ(WaitWithMessageLoop(holder.Get()), static_cast<DWORD>(WAIT_ABANDONED_0));
}

TEST(WaitWithMessageLoop, QuitMessageEndsTheWaitAndIsConsumed)
{
    CountingWindow counter;
    UniqueHandle never(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    PostMessageW(counter.window.Get(), WM_APP, 0, 0);
    PostThreadMessageW(GetCurrentThreadId(), WM_QUIT, 0, 0);
    EXPECT_EQ(WaitWithMessageLoop(never.Get()), kWaitEnded);
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(DrainQueuedMessages(WM_QUIT), 0);
}

TEST(WaitWithMessageLoop, TranslatesKeysBeforeDispatching)
{
    // TranslateMessage queues a WM_CHAR behind the quit message, so it is still there afterwards.
    CountingWindow counter;
    UniqueHandle never(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    PostMessageW(counter.window.Get(), WM_KEYDOWN, 'A', MAKELPARAM(1, MapVirtualKeyW('A', MAPVK_VK_TO_VSC)));
    PostThreadMessageW(GetCurrentThreadId(), WM_QUIT, 0, 0);
    EXPECT_EQ(WaitWithMessageLoop(never.Get()), kWaitEnded);
    EXPECT_EQ(DrainQueuedMessages(WM_CHAR), 1);
}

TEST(WaitWithMessageLoop, HandlesAtMostOneHundredMessagesPerWakeUp)
{
    // The window's 100th message signals the handle: a wait that keeps
    // pumping past 100 would dispatch all 150 before it sees the handle.
    CountingWindow counter;
    UniqueHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    counter.signal = event.Get();
    counter.signalAt = 100;
    for (int i = 0; i < 150; ++i)
        PostMessageW(counter.window.Get(), WM_APP, 0, 0);
    EXPECT_EQ(WaitWithMessageLoop(event.Get()), 0u);
    EXPECT_EQ(counter.count, 100);
    EXPECT_EQ(DrainQueuedMessages(WM_APP), 50);
}

TEST(WaitWithMessageLoop, MessagesLeftFromAFullWakeUpAreHandledWithoutNewInput)
{
    // 150 messages queued before the wait and no input after them: the 50
    // left by the first wake-up must not wait for the handle. The handle is
    // signalled only once all 150 are handled, or after a generous wait
    // that fails the test.
    CountingWindow counter;
    UniqueHandle allHandled(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    UniqueHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    counter.signal = allHandled.Get();
    counter.signalAt = 150;
    for (int i = 0; i < 150; ++i)
        PostMessageW(counter.window.Get(), WM_APP, 0, 0);
    bool handledInTime = false;
    std::thread signaller(
        [&]
        {
            handledInTime = WaitForSingleObject(allHandled.Get(), 60000) == WAIT_OBJECT_0;
            SetEvent(done.Get());
        });
    EXPECT_EQ(WaitWithMessageLoop(done.Get()), 0u);
    signaller.join();
    EXPECT_TRUE(handledInTime);
    EXPECT_EQ(counter.count, 150);
}

namespace
{
bool s_cancelled = false;

INT_PTR CALLBACK RecordCancel(HWND, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL)
        s_cancelled = true;
    return message == WM_INITDIALOG;
}

// An empty modeless dialog built from an in-memory template.
HWND CreateEmptyDialog()
{
    alignas(4) static WORD dialogTemplate[16] = {};
    auto* header = reinterpret_cast<DLGTEMPLATE*>(dialogTemplate);
    header->style = WS_POPUP | WS_CAPTION;
    header->cx = 100;
    header->cy = 50;
    return CreateDialogIndirectParamW(GetModuleHandleW(nullptr), header, nullptr, RecordCancel, 0);
}
} // namespace

TEST(WaitWithMessageLoop, OffersMessagesToOpenDialogs)
{
    // Escape becomes IDCANCEL only through IsDialogMessageW, never through
    // dispatching. The wait needs only the dialogs' addresses and windows.
    int dialogs[2] = {};
    auto* windowless = reinterpret_cast<CDialog*>(&dialogs[0]);
    auto* dialog = reinterpret_cast<CDialog*>(&dialogs[1]);
    UniqueHWnd dialogWindow(CreateEmptyDialog());
    ASSERT_TRUE(dialogWindow);
    g_openDialogs.Add(windowless, nullptr);
    g_openDialogs.Add(dialog, dialogWindow.Get());

    UniqueHandle never(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    s_cancelled = false;
    PostMessageW(dialogWindow.Get(), WM_KEYDOWN, VK_ESCAPE, 0);
    PostThreadMessageW(GetCurrentThreadId(), WM_QUIT, 0, 0);
    EXPECT_EQ(WaitWithMessageLoop(never.Get()), kWaitEnded);
    g_openDialogs.Remove(windowless);
    g_openDialogs.Remove(dialog);
    EXPECT_TRUE(s_cancelled);
}

TEST(WaitWithMessageLoop, AbortCallbackEndsTheWaitWithoutRemovingMessages)
{
    UniqueHandle never(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    PostThreadMessageW(GetCurrentThreadId(), WM_APP, 0, 0);
    int calls = 0;
    EXPECT_EQ(WaitWithMessageLoop(never.Get(), [&] { return ++calls == 1; }), kWaitEnded);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(DrainQueuedMessages(WM_APP), 1);
}

TEST(WaitWithMessageLoop, AbortCallbackIsNotCalledAgainForInputItHasSeen)
{
    // The callback looks at the queue without removing anything; the message
    // stays queued, and only new input may wake the wait again. The handle is
    // signalled a while after the first call, time enough for a wait that
    // wakes for queued input to call the callback over and over.
    UniqueHandle firstCall(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    UniqueHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    PostThreadMessageW(GetCurrentThreadId(), WM_APP, 0, 0);
    std::thread signaller(
        [&]
        {
            WaitForSingleObject(firstCall.Get(), 60000);
            Sleep(200);
            SetEvent(done.Get());
        });
    int calls = 0;
    const auto lookWithoutRemoving = [&]
    {
        MSG queued;
        PeekMessageW(&queued, nullptr, 0, 0, PM_NOREMOVE);
        SetEvent(firstCall.Get());
        return ++calls > 1000;
    };
    EXPECT_EQ(WaitWithMessageLoop(done.Get(), lookWithoutRemoving), 0u);
    signaller.join();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(DrainQueuedMessages(WM_APP), 1);
}

TEST(GetMilliseconds, FollowsTheElapsedTime)
{
    const uint64_t start = GetMilliseconds();
    Sleep(500);
    const uint64_t elapsed = GetMilliseconds() - start;
    EXPECT_GE(elapsed, 490u);
    // Generous: only a clock that runs at the wrong rate should fail.
    EXPECT_LT(elapsed, 5000u);
}

TEST(GetMilliseconds, CounterReadingsPastTheProductsRangeKeepCounting)
{
    struct Case
    {
        uint64_t counter;
        uint64_t frequency;
        uint64_t milliseconds;
    };
    constexpr uint64_t kGigahertz3 = 3000000000u;
    const Case cases[] = {
        {123456789u, 10000000u, 12345u},         // a 10 MHz counter, rounded down
        {3579545u * 2 + 1, 3579545u, 2000u},     // the ACPI timer's rate
        {18446744073709551u, kGigahertz3, 6148914691u}, // the last reading whose x 1000 fits 64 bits
        {18446744073709551u + kGigahertz3, kGigahertz3, 6148915691u}, // one second later
        {6220800u * kGigahertz3, kGigahertz3, 6220800000u},           // 72 days at 3 GHz
        {6220800u * kGigahertz3 + kGigahertz3 / 2, kGigahertz3, 6220800500u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CounterToMilliseconds(c.counter, c.frequency), c.milliseconds) << c.counter;
}
