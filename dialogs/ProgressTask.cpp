#include "dialogs/ProgressTask.h"

#include "core/InitOrder.h"
#include "core/Module.h"
#include "core/WindowsBoundary.h"
#include "resources/Languages.h"

#include <process.h>

ProgressTaskHolders g_progressTaskHolders GLINT_INIT_ORDER(INIT_ORDER_PROGRESS_TASK_HOLDERS);

void ForgetProgressTask(ProgressTask* task)
{
    const std::lock_guard<std::mutex> lock(g_progressTaskHolders.lock);
    for (ProgressTask** holder : g_progressTaskHolders.holders)
        if (*holder == task)
            *holder = nullptr;
}

bool ProgressTask::Start()
{
    if (InterlockedExchange(&m_running, 1) == 1)
        return false;
    m_thread.Reset();

    // The C runtime's thread start takes no reference on the library, so the
    // worker gets one of its own, taken here before a caller can free the
    // library and released as the worker exits: Run may outlive the caller.
    UniqueHModule reference(LibraryModule(true));
    // Made suspended so that the handle is stored before the worker can run
    // (and delete an auto-delete task); only the local copy is used after it.
    const HANDLE thread = reference ? reinterpret_cast<HANDLE>(_beginthreadex(
                                          nullptr, 0, ProgressThreadProc, this, CREATE_SUSPENDED, &m_threadId))
                                    : nullptr;
    if (!thread)
    {
        InterlockedExchange(&m_running, 0);
        return false;
    }
    reference.Detach(); // the worker's now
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
    if (autoDelete)
    {
        // No dialog may reach the task once it is deleted; forgotten while it
        // still counts as running, so that no dialog starts it again either.
        CatchAtBoundary(L"ProgressTask release", false, [&] {
            ForgetProgressTask(task);
            return true;
        });
    }
    InterlockedExchange(&task->m_running, 0);
    if (autoDelete)
        CatchAtBoundary(L"ProgressTask deletion", false, [&] {
            delete task;
            return true;
        });
    // Ends the thread with the reference that Start took for it; the library
    // may unload here, so no code of it runs after this call.
    FreeLibraryAndExitThread(LibraryModule(false), 0);
}
