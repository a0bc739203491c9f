#include "tests/dialogs/DialogTestSupport.h"

#include "core/Holders.h"
#include "core/MessageLoopWait.h"
#include "dialogs/ProgressDialog.h"
#include "resources/Languages.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <thread>

namespace
{
constexpr DWORD kPatience = 10000;
constexpr int kYesButton = 100, kNoButton = 101; // control ids of the confirmation's buttons, in order
constexpr int32_t kEnglish = 5, kGerman = 7;
constexpr INT_PTR kFinished = 7; // the result of a dialog that its finished task ends

// Reports a percentage to its dialog from the worker, then runs until cancelled
// or released; a finishing task then reports 100% and ends its dialog, as a
// task closes its dialog when its work is done.
class ReportingTask : public ProgressTask
{
public:
    ReportingTask()
        : m_reported(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          m_release(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
    }
    void Cancel() override
    {
        ++m_cancels;
        SetEvent(m_release.Get());
    }
    void Run() override
    {
        ++m_runs;
        if (m_dialog)
            m_dialog->UpdateProgress(m_percent);
        SetEvent(m_reported.Get());
        WaitForSingleObject(m_release.Get(), kPatience);
        if (m_finishes && m_dialog)
        {
            m_dialog->UpdateProgress(100);
            m_finalTitle = WindowText(m_dialog->m_hWnd);
            EndDialog(m_dialog->m_hWnd, kFinished);
        }
    }
    bool EndsWithin(DWORD milliseconds) const
    {
        return WaitForSingleObject(m_thread.Get(), milliseconds) == WAIT_OBJECT_0;
    }

    CProgressDialog* m_dialog = nullptr;
    uint64_t m_percent = 42;
    bool m_finishes = false;
    std::wstring m_finalTitle; // read once the worker has ended
    UniqueHandle m_reported;
    UniqueHandle m_release;
    std::atomic<int> m_cancels{0};
    std::atomic<int> m_runs{0};
};

// Answers the cancel confirmation of a progress dialog from another thread.
class ConfirmationClicker
{
public:
    ConfirmationClicker(HWND progress, int button, DWORD patience = kPatience)
        : m_done(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          m_thread([this, progress, button, patience] { Answer(progress, button, patience); })
    {
    }
    ~ConfirmationClicker()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    // Set once the confirmation was answered and has gone, or none came.
    HANDLE Done() const { return m_done.Get(); }
    void Join() { m_thread.join(); }

    std::atomic<bool> m_found{false};
    std::atomic<bool> m_promptOpenFlag{false};
    std::wstring m_progressTitle; // the progress dialog's title while the confirmation was open; read after Done

private:
    struct Search
    {
        HWND owner;
        HWND found;
    };
    static BOOL CALLBACK FindOwned(HWND window, LPARAM parameter)
    {
        auto* search = reinterpret_cast<Search*>(parameter);
        if (window != search->owner && GetWindow(window, GW_OWNER) == search->owner && IsWindowVisible(window))
        {
            search->found = window;
            return FALSE;
        }
        return TRUE;
    }
    // The visible window that the progress dialog owns: its confirmation.
    static HWND FindConfirmation(HWND progress)
    {
        Search search{progress, nullptr};
        EnumThreadWindows(GetWindowThreadProcessId(progress, nullptr), FindOwned, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    void Answer(HWND progress, int button, DWORD patience)
    {
        const DWORD start = GetTickCount();
        HWND confirmation = nullptr;
        while (!confirmation && GetTickCount() - start < patience)
        {
            Sleep(20);
            confirmation = FindConfirmation(progress);
        }
        if (confirmation)
        {
            m_found = true;
            m_promptOpenFlag = g_cancelPromptOpen.load();
            m_progressTitle = WindowText(progress);
            PostMessageW(confirmation, TDM_CLICK_BUTTON, button, 0);
            while (IsWindow(confirmation) && GetTickCount() - start < 2 * patience)
                Sleep(20);
        }
        SetEvent(m_done.Get());
    }

    UniqueHandle m_done;
    std::thread m_thread;
};

class ProgressDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetLanguage(kEnglish);
        g_cancelRequested = false;
    }
    void TearDown() override
    {
        SetLanguage(kEnglish);
        g_progressItemName.clear();
        g_cancelRequested = false;
    }
};
} // namespace

TEST_F(ProgressDialog, GlobalDialogIsIdle)
{
    EXPECT_EQ(g_progressDialog.m_hWnd, nullptr);
    EXPECT_EQ(g_progressDialog.m_progressBar, nullptr);
    EXPECT_EQ(g_progressDialog.m_task, nullptr);
    EXPECT_EQ(g_progressDialog.GetTemplateId(), 10100u);
    EXPECT_TRUE(g_cancelContent.empty() && g_cancelInstruction.empty());
}

TEST_F(ProgressDialog, TaskReportsItsProgressFromTheWorker)
{
    ReportingTask task;
    CProgressDialog dialog;
    task.m_dialog = &dialog;
    dialog.m_task = &task;
    g_progressItemName = "B\xC3\xBC" "cher";
    dialog.Create(nullptr, reinterpret_cast<LPARAM>(L"ignored"));
    ASSERT_NE(dialog.m_hWnd, nullptr);
    EXPECT_EQ(WindowText(dialog.m_hWnd), L"Working on B\u00fccher - 0%");
    EXPECT_NE(SendMessageW(dialog.m_hWnd, WM_GETICON, ICON_BIG, 0), 0);

    wchar_t barClass[64] = {};
    ASSERT_NE(dialog.m_progressBar, nullptr);
    GetClassNameW(dialog.m_progressBar, barClass, 64);
    EXPECT_STREQ(barClass, PROGRESS_CLASSW);
    PBRANGE range = {};
    SendMessageW(dialog.m_progressBar, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(range.iLow, 0);
    EXPECT_EQ(range.iHigh, 100);

    // The worker's report reaches the dialog while this thread waits.
    ASSERT_EQ(WaitWithMessageLoop(task.m_reported.Get()), 0u);
    EXPECT_EQ(WindowText(dialog.m_hWnd), L"Working on B\u00fccher - 42%");
    EXPECT_EQ(SendMessageW(dialog.m_progressBar, PBM_GETPOS, 0, 0), 42);

    // A second dialog of the running task starts no second worker.
    CProgressDialog second;
    second.m_task = &task;
    second.Create(nullptr, 0);
    ASSERT_NE(second.m_hWnd, nullptr);
    EXPECT_EQ(WindowText(second.m_hWnd), L"Working on B\u00fccher - 0%");
    task.Cancel();
    EXPECT_TRUE(task.EndsWithin(kPatience));
    EXPECT_EQ(task.m_runs.load(), 1);
    DestroyWindow(second.m_hWnd);
    DestroyWindow(dialog.m_hWnd);
}

TEST_F(ProgressDialog, EscapeThenNoLeavesTheTaskRunning)
{
    ReportingTask task;
    task.m_percent = 10;
    CProgressDialog dialog;
    dialog.m_task = &task;
    dialog.Create(nullptr, 0);
    ASSERT_NE(dialog.m_hWnd, nullptr);
    EXPECT_EQ(WindowText(dialog.m_hWnd), L"Working on  - 0%");

    // Esc becomes Cancel through the wait, which offers it to the open dialogs.
    ConfirmationClicker clicker(dialog.m_hWnd, kNoButton);
    PostMessageW(dialog.m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_EQ(WaitWithMessageLoop(clicker.Done()), 0u);
    EXPECT_TRUE(clicker.m_found);
    EXPECT_TRUE(clicker.m_promptOpenFlag);
    EXPECT_FALSE(g_cancelPromptOpen);
    EXPECT_FALSE(g_cancelRequested);
    EXPECT_EQ(task.m_cancels.load(), 0);
    EXPECT_TRUE(IsWindow(dialog.m_hWnd));
    EXPECT_EQ(task.m_running, 1);

    // A command with IDCANCEL and a notification code is no Cancel.
    ConfirmationClicker watcher(dialog.m_hWnd, kNoButton, 1000);
    EXPECT_EQ(CDialog::DialogProc(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, 1), 0), 0);
    watcher.Join();
    EXPECT_FALSE(watcher.m_found);

    task.Cancel();
    EXPECT_TRUE(task.EndsWithin(kPatience));
    DestroyWindow(dialog.m_hWnd);
}

namespace
{
// A progress dialog that tells another thread its window once it is up.
class AnnouncedProgressDialog : public CProgressDialog
{
public:
    void OnPostInit() override
    {
        CProgressDialog::OnPostInit();
        m_window = m_hWnd;
    }
    std::atomic<HWND> m_window{nullptr};
};
} // namespace

TEST_F(ProgressDialog, CancelThenYesCancelsOnceAndEndsTheDialogAtOnce)
{
    ReportingTask task;
    AnnouncedProgressDialog dialog;
    dialog.m_task = &task;
    task.m_dialog = &dialog;
    std::unique_ptr<ConfirmationClicker> clicker;
    std::thread presser([&] {
        for (int i = 0; i < 500 && !dialog.m_window; ++i)
            Sleep(20);
        // Cancel is pressed once the worker has reported.
        const HWND progress = dialog.m_window;
        if (progress && WaitForSingleObject(task.m_reported.Get(), kPatience) == WAIT_OBJECT_0)
        {
            clicker = std::make_unique<ConfirmationClicker>(progress, kYesButton);
            PostMessageW(progress, WM_COMMAND, IDCANCEL, 0);
        }
    });
    // The dialog ends while Run still waits: Cancel releases it afterwards.
    EXPECT_EQ(dialog.DoModal(nullptr, 0), 0);
    presser.join();
    ASSERT_TRUE(clicker);
    const std::wstring titleDuringConfirmation = clicker->m_progressTitle;
    clicker.reset();
    EXPECT_EQ(titleDuringConfirmation, L"Working on  - 42%");
    EXPECT_TRUE(g_cancelRequested);
    EXPECT_FALSE(g_cancelPromptOpen);
    EXPECT_TRUE(task.EndsWithin(kPatience));
    EXPECT_EQ(task.m_cancels.load(), 1);
}

TEST_F(ProgressDialog, DialogDestroyedWhileItsWorkerRuns)
{
    ReportingTask task;
    auto dialog = std::make_unique<CProgressDialog>();
    dialog->m_task = &task;
    dialog->Create(nullptr, 0);
    const HWND window = dialog->m_hWnd;
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(WaitForSingleObject(task.m_reported.Get(), kPatience), WAIT_OBJECT_0);
    dialog.reset();
    EXPECT_FALSE(IsWindow(window));
    SetEvent(task.m_release.Get());
    EXPECT_TRUE(task.EndsWithin(kPatience));
    EXPECT_EQ(task.m_running, 0);
}

TEST_F(ProgressDialog, WorkerReappliesTheUILanguageBeforeItRuns)
{
    // The index is German while the language in use is still English: only
    // the worker's own SetLanguage makes its report German.
    g_languageIndex = kGerman;
    ReportingTask task;
    CProgressDialog dialog;
    task.m_dialog = &dialog;
    dialog.m_task = &task;
    g_progressItemName = "Bilder";
    dialog.Create(nullptr, 0);
    ASSERT_NE(dialog.m_hWnd, nullptr);
    ASSERT_EQ(WaitWithMessageLoop(task.m_reported.Get()), 0u);
    EXPECT_EQ(WindowText(dialog.m_hWnd), L"In Bearbeitung: Bilder - 42%");
    task.Cancel();
    EXPECT_TRUE(task.EndsWithin(kPatience));
    DestroyWindow(dialog.m_hWnd);
}

TEST_F(ProgressDialog, TaskThatFinishesEndsItsModalDialog)
{
    ReportingTask task;
    CProgressDialog dialog;
    task.m_dialog = &dialog;
    task.m_finishes = true;
    SetEvent(task.m_release.Get());
    dialog.m_task = &task;
    EXPECT_EQ(dialog.DoModal(nullptr, 0), kFinished);
    EXPECT_TRUE(task.EndsWithin(kPatience));
    EXPECT_EQ(task.m_finalTitle, L"Working on  - 100%");
    EXPECT_EQ(task.m_running, 0);
    EXPECT_EQ(task.m_cancels.load(), 0);
    EXPECT_FALSE(g_cancelRequested);
    // Not auto-delete: the dialog keeps its task.
    EXPECT_EQ(dialog.m_task, &task);
}

namespace
{
// What became of a deleted SelfDeletingTask. One at a time.
struct DeletionRecord
{
    UniqueHandle deleted{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
    std::atomic<int> callsAfterDeletion{0};
    ProgressTask* tombstone = nullptr;
};
DeletionRecord* s_deletionRecord = nullptr;

// Built into the storage of a deleted task, so that a later use of the
// deleted task is counted instead of reaching freed memory.
class DeletedTask : public ProgressTask
{
public:
    void Cancel() override { ++s_deletionRecord->callsAfterDeletion; }
    void Run() override { ++s_deletionRecord->callsAfterDeletion; }
};

// An auto-delete task that reports 100% and ends; its storage is kept for a DeletedTask.
class SelfDeletingTask : public ProgressTask
{
public:
    explicit SelfDeletingTask(CProgressDialog* dialog) : m_dialog(dialog) { m_autoDelete = true; }
    static void* operator new(size_t size) { return ::operator new(std::max(size, sizeof(DeletedTask))); }
    static void operator delete(void* storage)
    {
        s_deletionRecord->tombstone = new (storage) DeletedTask;
        SetEvent(s_deletionRecord->deleted.Get());
    }

    void Cancel() override {}
    void Run() override { m_dialog->UpdateProgress(100); }

private:
    CProgressDialog* m_dialog;
};
} // namespace

TEST_F(ProgressDialog, DeletedAutoDeleteTaskIsNeitherCancelledNorStartedAgain)
{
    DeletionRecord record;
    s_deletionRecord = &record;
    CProgressDialog dialog;
    dialog.m_task = new SelfDeletingTask(&dialog);
    dialog.Create(nullptr, 0);
    ASSERT_NE(dialog.m_hWnd, nullptr);
    ASSERT_EQ(WaitWithMessageLoop(record.deleted.Get()), 0u);
    ASSERT_TRUE(record.tombstone);
    EXPECT_EQ(WindowText(dialog.m_hWnd), L"Working on  - 100%");
    EXPECT_EQ(dialog.m_task, nullptr);

    // Cancel answered Yes after the task has ended: there is no task to cancel.
    {
        ConfirmationClicker clicker(dialog.m_hWnd, kYesButton);
        PostMessageW(dialog.m_hWnd, WM_COMMAND, IDCANCEL, 0);
        ASSERT_EQ(WaitWithMessageLoop(clicker.Done()), 0u);
        EXPECT_TRUE(clicker.m_found);
    }
    EXPECT_TRUE(g_cancelRequested);
    EXPECT_EQ(record.callsAfterDeletion.load(), 0);

    // The dialog made once more starts nothing.
    DestroyWindow(dialog.m_hWnd);
    dialog.Create(nullptr, 0);
    ASSERT_NE(dialog.m_hWnd, nullptr);
    EXPECT_FALSE(record.tombstone->m_thread);
    EXPECT_EQ(record.tombstone->m_running, 0);
    EXPECT_EQ(record.callsAfterDeletion.load(), 0);
    DestroyWindow(dialog.m_hWnd);

    if (const HANDLE worker = record.tombstone->m_thread.Get())
        WaitForSingleObject(worker, kPatience);
    record.tombstone->~ProgressTask();
    ::operator delete(record.tombstone);
    s_deletionRecord = nullptr;
}
