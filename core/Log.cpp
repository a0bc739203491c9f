#include "core/Log.h"

#include "core/InitOrder.h"
#include "core/Strings.h"

std::recursive_mutex g_logLock GLINT_INIT_ORDER(INIT_ORDER_LATER);
std::unique_ptr<LogSink> g_logSink GLINT_INIT_ORDER(INIT_ORDER_LATER);
std::atomic<bool> g_shuttingDown{false};

std::wstring FormatLogLine(const wchar_t* format, va_list args)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    std::wstring line = FormatString(L"[%02d:%02d:%02d:%03d] (%04u:%04u) ", now.wHour, now.wMinute, now.wSecond,
                                     now.wMilliseconds, GetCurrentProcessId(), GetCurrentThreadId());
    line += FormatStringV(format, args);
    line += L"\n";
    OutputDebugStringW(line.c_str());
    return line;
}

void Log(const wchar_t* format, ...)
{
    if (g_shuttingDown)
        return;
    LogSink* sink;
    {
        std::lock_guard<std::recursive_mutex> lock(g_logLock);
        sink = g_logSink.get();
    }
    if (!sink || !sink->m_enabled)
        return;

    const HANDLE exclusive[2] = {sink->m_exclusiveMutex, sink->m_stopObject};
    if (WaitForMultipleObjects(2, exclusive, FALSE, INFINITE) != WAIT_OBJECT_0)
        return;
    // The line is formatted only once the queue is ours.
    if (sink->m_accepting && WaitForSingleObject(sink->m_queueMutex, INFINITE) == WAIT_OBJECT_0)
    {
        va_list args;
        va_start(args, format);
        sink->m_queue.push_back(FormatLogLine(format, args));
        va_end(args);
        SetEvent(sink->m_newLineEvent);
        ReleaseMutex(sink->m_queueMutex);
    }
    ReleaseMutex(sink->m_exclusiveMutex);
}
