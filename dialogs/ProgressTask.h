#pragma once
// Work that the progress dialog runs on a worker thread of its own.
#include <windows.h>

#include <mutex>
#include <set>

#include "core/Holders.h"

class ProgressTask
{
public:
    ProgressTask() = default;
    virtual ~ProgressTask() = default;
    ProgressTask(const ProgressTask&) = delete;
    ProgressTask& operator=(const ProgressTask&) = delete;

    // Asks the running task to stop. Called on the dialog's thread while Run
    // may be running: the task synchronises the two itself. It must not wait
    // for the worker, whose end waits for a Cancel under way.
    virtual void Cancel() = 0;
    // The work, on the worker thread.
    virtual void Run() = 0;

    // Starts Run on a new worker thread unless one of this task still runs.
    // True when a thread was started. The worker holds a reference on the
    // library until it ends. An auto-delete task may be gone by the time this
    // returns.
    bool Start();

    UniqueHandle m_thread; // the last worker thread, kept until the next start or the task's end
    unsigned m_threadId = 0;
    volatile LONG m_running = 0; // 1 from a start until Run returns; changed only by atomic exchange
    bool m_autoDelete = false;   // the worker deletes the task once Run has returned
};

// The worker thread's start routine: re-applies the UI language, runs the
// task and, for an auto-delete task, makes the progress dialogs forget it and
// deletes it; then frees its reference on the library as it exits. No
// exception leaves it.
unsigned __stdcall ProgressThreadProc(void* task);

// The pointers through which progress dialogs reach the tasks they started. A
// worker clears those to an auto-delete task before it deletes the task; a
// holder takes the lock while it uses its pointer, and leaves the set before
// the pointer goes.
struct ProgressTaskHolders
{
    std::mutex lock;
    std::set<ProgressTask**> holders;
};
extern ProgressTaskHolders g_progressTaskHolders;

// Clears every held pointer to the task, under the holders' lock.
void ForgetProgressTask(ProgressTask* task);
