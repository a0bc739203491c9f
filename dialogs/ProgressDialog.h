#pragma once
// The progress dialog: runs a ProgressTask on a worker thread while it shows
// a progress bar and a title with the percentage, and asks the user before it
// cancels the task. The library holds one, g_progressDialog, built at load and
// destroyed at unload; nothing in the library shows it or gives it a task.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "dialogs/Dialog.h"
#include "dialogs/ProgressTask.h"

class CProgressDialog : public CDialog
{
public:
    CProgressDialog() = default;
    // Leaves the dialogs whose task pointer a worker may clear.
    ~CProgressDialog() override;

    // Cancel (or Esc): asks the user; on Yes the task is cancelled and the
    // dialog ends with 0 at once, without waiting for the worker.
    LRESULT OnCommand(WPARAM wParam, LPARAM lParam) override;
    UINT GetTemplateId() override;
    // Builds the dialog and its progress bar and starts the task. lParam, when
    // not null, is a wide text added to the caption.
    BOOL OnInitDialog(WPARAM wParam, LPARAM lParam) override;

    // Shows the percentage (its low 32 bits) in the title and the bar; may be
    // called from the worker thread.
    void UpdateProgress(uint64_t percent);

    HWND m_progressBar = nullptr;
    // Not owned; set before the dialog is made. The worker of an auto-delete
    // task clears it before it deletes the task.
    ProgressTask* m_task = nullptr;
};

// The texts of the cancel confirmation (an empty content shows the library's
// own question) and the item named in the title (UTF-8).
extern std::wstring g_cancelContent;
extern std::wstring g_cancelInstruction;
extern std::string g_progressItemName;
extern CProgressDialog g_progressDialog;
// Written on the dialog's thread for a task on its worker to read: a
// confirmed cancel, and a confirmation on screen.
extern std::atomic<bool> g_cancelRequested;
extern std::atomic<bool> g_cancelPromptOpen;
