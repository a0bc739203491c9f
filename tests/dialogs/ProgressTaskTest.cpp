/*
 * Checks how a task runs on a worker thread: Start hands Run to a new thread, refuses another
 * while that one runs, and leaves an auto-delete task to be deleted by its worker, while an
 * exception from Run ends up as a log line. A GatedTask blocks in Run on an event, so the test
 * decides when the worker may end. Setting the event before Start lets Run pass straight through;
 * leaving it unset holds the task in its running state. The tests wait for the thread or for the
 * destruction event before they check the outcome.
 */
#include "dialogs/ProgressTask.h"

#include "core/Holders.h"
#include "tests/resources/ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

namespace
{
constexpr DWORD kPatience = 5000;

// Runs until released; records the threads it ran on; may throw, may clear
// its own auto-delete flag, and tells when it is destroyed.
class GatedTask : public ProgressTask
{
public:
    // Manual-reset, so once set the gate stays open: a task that is started again runs through
    // without another release.
    GatedTask() : m_release(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~GatedTask() override
    {
        if (m_destroyed)
            SetEvent(m_destroyed);
    }

    void Cancel() override { SetEvent(m_release.Get()); }
    void Run() override
    {
        m_runThread = GetCurrentThreadId();
        ++m_runs;
        // Cleared only after Run has begun, to show that the worker goes by the value from before.
        if (m_clearAutoDelete)
            m_autoDelete = false;
        WaitForSingleObject(m_release.Get(), kPatience);
        if (m_throw)
            throw std::runtime_error("task failed");
    }

    UniqueHandle m_release;
    HANDLE m_destroyed = nullptr; // set by the destructor when given
    std::atomic<DWORD> m_runThread{0};
    std::atomic<int> m_runs{0};
    bool m_clearAutoDelete = false;
    bool m_throw = false;
};

DWORD WaitForWorker(const ProgressTask& task) { return WaitForSingleObject(task.m_thread.Get(), kPatience); }
} // namespace

TEST(ProgressTask, RunsOnItsOwnWorkerThreadAndEndsIdle)
{
    GatedTask task;
    SetEvent(task.m_release.Get());
    ASSERT_TRUE(task.Start());
    ASSERT_EQ(WaitForWorker(task), WAIT_OBJECT_0);
    EXPECT_EQ(task.m_runThread.load(), task.m_threadId);
    EXPECT_NE(task.m_runThread.load(), GetCurrentThreadId());
    EXPECT_EQ(task.m_running, 0);
    DWORD exitCode = 1;
    EXPECT_TRUE(GetExitCodeThread(task.m_thread.Get(), &exitCode));
    EXPECT_EQ(exitCode, 0u);
}

TEST(ProgressTask, SecondStartWhileRunningStartsNoThread)
{
    GatedTask task;
    ASSERT_TRUE(task.Start());
    // A second thread would have replaced this handle.
    const HANDLE firstThread = task.m_thread.Get();
    EXPECT_FALSE(task.Start());
    EXPECT_EQ(task.m_thread.Get(), firstThread);
    EXPECT_EQ(task.m_running, 1);
    task.Cancel();
    ASSERT_EQ(WaitForWorker(task), WAIT_OBJECT_0);
    EXPECT_EQ(task.m_runs.load(), 1);

    // Once Run has returned the task may be started again.
    ASSERT_TRUE(task.Start());
    ASSERT_EQ(WaitForWorker(task), WAIT_OBJECT_0);
    EXPECT_EQ(task.m_runs.load(), 2);
}

TEST(ProgressTask, AutoDeleteTaskIsDeletedByItsWorkerAsFlaggedWhenRunBegan)
{
    for (const bool clearedDuringRun : {false, true})
    {
        UniqueHandle destroyed(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        auto* task = new GatedTask;
        task->m_autoDelete = true;
        task->m_clearAutoDelete = clearedDuringRun;
        task->m_destroyed = destroyed.Get();
        // Released before Start, because the worker may delete the task at any moment after it.
        SetEvent(task->m_release.Get());
        ASSERT_TRUE(task->Start());
        // The task is the worker's now: only the event tells what became of it.
        EXPECT_EQ(WaitForSingleObject(destroyed.Get(), kPatience), WAIT_OBJECT_0) << clearedDuringRun;
    }
}

TEST(ProgressTask, RunThatThrowsEndsItsWorkerCleanly)
{
    const size_t mark = LogMark();
    GatedTask task;
    task.m_throw = true;
    SetEvent(task.m_release.Get());
    ASSERT_TRUE(task.Start());
    ASSERT_EQ(WaitForWorker(task), WAIT_OBJECT_0);
    EXPECT_EQ(task.m_running, 0);
    DWORD exitCode = 1;
    EXPECT_TRUE(GetExitCodeThread(task.m_thread.Get(), &exitCode));
    // The variable began as 1, so 0 must come from the thread itself.
    EXPECT_EQ(exitCode, 0u);
    EXPECT_EQ(CountLinesContaining(LogLinesSince(mark), L"Exception in ProgressTask::Run: task failed"), 1u);
}
