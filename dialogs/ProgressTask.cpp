#include "dialogs/ProgressTask.h"

#include "core/WindowsBoundary.h"
#include "resources/Languages.h"

#include <process.h>

bool ProgressTask::Start()
{
    if (InterlockedExchange(&m_running, 1) == 1)
        return false;
    m_thread.Reset();

    // Made suspended so that the handle is stored before the worker can run
    // (and delete an auto-delete task); only the local copy is used after it.
    const HANDLE thread = reinterpret_cast<HANDLE>(
        _beginthreadex(nullptr, 0, ProgressThreadProc, this, CREATE_SUSPENDED, &m_threadId));
    if (!thread)
    {
        InterlockedExchange(&m_running, 0);
        return false;
    }
    m_thread.Reset(thread);
    ResumeThread(thread);
    return true;
}

unsigned __stdcall ProgressThreadProc(void* parameter)
{
    auto* task = static_cast<ProgressTask*>(parameter);
    const bool autoDelete = task->m_autoDelete;
    CatchAtBoundary(L"ProgressTask::Run", false, [&] {
        SetLanguage(g_languageIndex);
        task->Run();
        return true;
    });
    InterlockedExchange(&task->m_running, 0);
    if (autoDelete)
        CatchAtBoundary(L"ProgressTask deletion", false, [&] {
            delete task;
            return true;
        });
    return 0;
}
