#pragma once
// The library's one-level log. A line goes out only while a sink is installed
// in g_logSink, enabled and accepting; the library itself installs none.
#include <windows.h>

#include <atomic>
#include <cstdarg>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The consumer of log lines. The log touches only these members.
struct LogSink
{
    virtual ~LogSink() = default;
    BYTE m_enabled = 0;                // zero: the sink takes no lines
    HANDLE m_exclusiveMutex = nullptr; // held while a line is offered
    LONG m_accepting = 0;              // zero: no lines at the moment
    HANDLE m_queueMutex = nullptr;     // guards m_queue
    HANDLE m_newLineEvent = nullptr;   // set after each queued line
    HANDLE m_stopObject = nullptr;     // once signalled, no line is offered
    std::vector<std::wstring> m_queue;
};

// Guards only the reading (and installing) of g_logSink.
extern std::recursive_mutex g_logLock;
extern std::unique_ptr<LogSink> g_logSink;
// Set once by the exit clean-up; from then on nothing is logged.
extern std::atomic<bool> g_shuttingDown;

void Log(const wchar_t* format, ...);

// Builds "[hh:mm:ss:mmm] (pid:tid) message\n" and sends it to the debugger output.
std::wstring FormatLogLine(const wchar_t* format, va_list args);
