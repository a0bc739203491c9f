#pragma once
// A real log sink of the tests' own, installed in g_logSink under g_logLock
// for the length of a test, so that the lines the library logs can be read.
#include "core/Holders.h"
#include "core/Log.h"

#include <string>
#include <vector>

class TestLogSink : public LogSink
{
public:
    TestLogSink()
    {
        m_enabled = 1;
        m_accepting = 1;
        m_exclusive.Reset(CreateMutexW(nullptr, FALSE, nullptr));
        m_queueLock.Reset(CreateMutexW(nullptr, FALSE, nullptr));
        m_newLine.Reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
        m_stop.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        m_exclusiveMutex = m_exclusive.Get();
        m_queueMutex = m_queueLock.Get();
        m_newLineEvent = m_newLine.Get();
        m_stopObject = m_stop.Get();
    }

    // A copy of the queued lines, taken under the queue mutex.
    std::vector<std::wstring> Lines()
    {
        WaitForSingleObject(m_queueMutex, INFINITE);
        const MutexOwnership held(m_queueMutex);
        return m_queue;
    }

    // Whether a line was queued since the last call.
    bool TakeNewLineSignal() { return WaitForSingleObject(m_newLineEvent, 0) == WAIT_OBJECT_0; }

    void Stop() { SetEvent(m_stopObject); }

private:
    UniqueHandle m_exclusive;
    UniqueHandle m_queueLock;
    UniqueHandle m_newLine;
    UniqueHandle m_stop;
};

// Installs a fresh TestLogSink and removes it again when it goes.
class InstalledLogSink
{
public:
    InstalledLogSink()
    {
        auto sink = std::make_unique<TestLogSink>();
        m_sink = sink.get();
        std::lock_guard<std::recursive_mutex> lock(g_logLock);
        g_logSink = std::move(sink);
    }
    ~InstalledLogSink()
    {
        std::lock_guard<std::recursive_mutex> lock(g_logLock);
        g_logSink.reset();
    }
    InstalledLogSink(const InstalledLogSink&) = delete;
    InstalledLogSink& operator=(const InstalledLogSink&) = delete;

    TestLogSink* operator->() const { return m_sink; }

private:
    TestLogSink* m_sink;
};
