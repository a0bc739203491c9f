#include "core/Log.h"

#include "core/Holders.h"
#include "core/InitOrder.h"
#include "core/Strings.h"

std::recursive_mutex g_logLock GLINT_INIT_ORDER(INIT_ORDER_LOG_LOCK);
std::unique_ptr<LogSink> g_logSink GLINT_INIT_ORDER(INIT_ORDER_LOG_SINK);
std::atomic<bool> g_shuttingDown{false};

std::wstring FormatLogLine(const wchar_t* format, va_list args)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    std::wstring line =
        FormatString(L"[%02d:%02d:%02d:%03d] (%04u:%04u) ", now.wHour, now.wMinute, now.wSecond,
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

    // The stop object comes first: when both are signalled, the wait answers
    // with the lower index, and a stopped sink must not be offered the line.
    const HANDLE offer[2] = {sink->m_stopObject, sink->m_exclusiveMutex};
    const DWORD offered = WaitForMultipleObjects(2, offer, FALSE, INFINITE);
    if (offered != WAIT_OBJECT_0 + 1 && offered != WAIT_ABANDONED_0 + 1)
        return;
    // Given back on every path, also when queuing a line throws.
    const MutexOwnership exclusiveHeld(sink->m_exclusiveMutex);
    // An abandoned mutex is ours all the same: it is given back and the line dropped.
    if (offered != WAIT_OBJECT_0 + 1 || !sink->m_accepting)
        return;
    const DWORD queued = WaitForSingleObject(sink->m_queueMutex, INFINITE);
    if (queued != WAIT_OBJECT_0 && queued != WAIT_ABANDONED)
        return;
    const MutexOwnership queueHeld(sink->m_queueMutex);
    if (queued != WAIT_OBJECT_0)
        return;
    // The line is formatted only once the queue is ours.
    va_list args;
    va_start(args, format);
    sink->m_queue.push_back(FormatLogLine(format, args));
    va_end(args);
    SetEvent(sink->m_newLineEvent);
}
