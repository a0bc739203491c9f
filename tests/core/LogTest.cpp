#include "core/Holders.h"
#include "core/Log.h"
#include "core/Strings.h"
#include "core/Verify.h"
#include "tests/core/TestLogSink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace
{
std::wstring FormatLine(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    std::wstring line = FormatLogLine(format, args);
    va_end(args);
    return line;
}

int MillisecondsOfDay(const SYSTEMTIME& time)
{
    return ((time.wHour * 60 + time.wMinute) * 60 + time.wSecond) * 1000 + time.wMilliseconds;
}
} // namespace

TEST(LogLine, StartsWithTimeProcessAndThreadAndEndsWithLineBreak)
{
    SYSTEMTIME before;
    GetLocalTime(&before);
    const std::wstring line = FormatLine(L"value %s %d", L"abc", 5);
    SYSTEMTIME after;
    GetLocalTime(&after);

    const std::wstring ids = FormatString(L" (%04u:%04u) ", GetCurrentProcessId(), GetCurrentThreadId());
    ASSERT_EQ(line, line.substr(0, 14) + ids + L"value abc 5\n");
    // "[hh:mm:ss:mmm]"
    ASSERT_EQ(line[0], L'[');
    ASSERT_EQ(line[13], L']');
    int hour = -1, minute = -1, second = -1, millisecond = -1;
    ASSERT_EQ(swscanf(line.c_str(), L"[%2d:%2d:%2d:%3d]", &hour, &minute, &second, &millisecond), 4);
    SYSTEMTIME logged = before;
    logged.wHour = static_cast<WORD>(hour);
    logged.wMinute = static_cast<WORD>(minute);
    logged.wSecond = static_cast<WORD>(second);
    logged.wMilliseconds = static_cast<WORD>(millisecond);
    if (MillisecondsOfDay(after) >= MillisecondsOfDay(before)) // not across midnight
    {
        EXPECT_GE(MillisecondsOfDay(logged), MillisecondsOfDay(before));
        EXPECT_LE(MillisecondsOfDay(logged), MillisecondsOfDay(after));
    }
}

TEST(LogLine, ShortIdsAndTimesArePaddedWithZeros)
{
    // The fields are fixed-width: a process 300 and thread 4711 read (0300:4711).
    EXPECT_EQ(FormatString(L"[%02d:%02d:%02d:%03d] (%04u:%04u) ", 9, 5, 3, 7, 300u, 4711u),
              L"[09:05:03:007] (0300:4711) ");
    const std::wstring line = FormatLine(L"");
    EXPECT_EQ(line.size(),
              14 + FormatString(L" (%04u:%04u) ", GetCurrentProcessId(), GetCurrentThreadId()).size() + 1);
}

TEST(Log, QueuesEachLineAndSignalsIt)
{
    InstalledLogSink sink;
    Log(L"first %d", 1);
    EXPECT_TRUE(sink->TakeNewLineSignal());
    Log(L"second %s", L"x");
    const auto lines = sink->Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].ends_with(L") first 1\n")) << lines[0];
    EXPECT_TRUE(lines[1].ends_with(L") second x\n")) << lines[1];
}

TEST(Log, SinkThatTakesNoLinesGetsNone)
{
    struct Case
    {
        const char* what;
        BYTE enabled;
        LONG accepting;
    };
    for (const Case& c : {Case{"disabled", 0, 1}, Case{"not accepting", 1, 0}})
    {
        InstalledLogSink sink;
        sink->m_enabled = c.enabled;
        sink->m_accepting = c.accepting;
        Log(L"dropped");
        EXPECT_TRUE(sink->Lines().empty()) << c.what;
        EXPECT_FALSE(sink->TakeNewLineSignal()) << c.what;
    }
}

TEST(Log, StoppedSinkDropsTheLine)
{
    InstalledLogSink sink;
    sink->Stop();
    Log(L"dropped while free");
    EXPECT_TRUE(sink->Lines().empty());

    // With the exclusive mutex held elsewhere, the stop object ends the wait.
    const UniqueHandle ready(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const UniqueHandle release(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::thread holder(
        [&]
        {
            WaitForSingleObject(sink->m_exclusiveMutex, INFINITE);
            SetEvent(ready.Get());
            WaitForSingleObject(release.Get(), INFINITE);
            ReleaseMutex(sink->m_exclusiveMutex);
        });
    WaitForSingleObject(ready.Get(), INFINITE);
    Log(L"dropped while held");
    SetEvent(release.Get());
    holder.join();
    EXPECT_TRUE(sink->Lines().empty());
}

TEST(Log, AbandonedMutexIsGivenBackAndLoggingGoesOn)
{
    InstalledLogSink sink;
    std::thread([&] { WaitForSingleObject(sink->m_exclusiveMutex, INFINITE); }).join();
    Log(L"dropped");
    Log(L"kept");
    const auto lines = sink->Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].ends_with(L") kept\n"));
    // Nobody holds the mutex any more.
    std::thread(
        [&]
        {
            EXPECT_EQ(WaitForSingleObject(sink->m_exclusiveMutex, 0), WAIT_OBJECT_0);
            ReleaseMutex(sink->m_exclusiveMutex);
        })
        .join();
}

TEST(Log, LinesFromManyThreadsAreAllQueuedWhole)
{
    InstalledLogSink sink;
    constexpr int kThreads = 4, kLines = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [t]
            {
                for (int i = 0; i < kLines; ++i)
                    Log(L"thread %d line %d", t, i);
            });
    for (auto& thread : threads)
        thread.join();
    const auto lines = sink->Lines();
    ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLines));
    for (int t = 0; t < kThreads; ++t)
        for (int i = 0; i < kLines; ++i)
        {
            const std::wstring ending = FormatString(L") thread %d line %d\n", t, i);
            EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                    [&](const std::wstring& l) { return l.ends_with(ending); }),
                      1);
        }
}

TEST(Log, NothingIsLoggedAfterShutdownBegins)
{
    InstalledLogSink sink;
    // The log lock held elsewhere: Log must return without waiting for it.
    const UniqueHandle held(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    const UniqueHandle release(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::thread holder(
        [&]
        {
            std::lock_guard<std::recursive_mutex> lock(g_logLock);
            SetEvent(held.Get());
            WaitForSingleObject(release.Get(), INFINITE);
        });
    WaitForSingleObject(held.Get(), INFINITE);
    g_shuttingDown = true;
    Log(L"after shutdown");
    VerifyFailed(L"hr", E_FAIL, L"file.cpp", 1);
    g_shuttingDown = false; // the library never clears it; the test gives the flag back
    SetEvent(release.Get());
    holder.join();
    EXPECT_TRUE(sink->Lines().empty());
    EXPECT_FALSE(sink->TakeNewLineSignal());
}
