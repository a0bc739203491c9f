/*
 * Shows a task's progress, and starts and cancels the task. OnInitDialog builds the bar, shows 0%
 * and starts m_task's worker, which may report through UpdateProgress; OnCommand asks before it
 * cancels. The worker of an auto-delete task sets m_task to null, so the pointer is used here
 * under g_progressTaskHolders.lock. With m_task null the dialog opens without starting any work.
 */
#include "dialogs/ProgressDialog.h"

#include <commctrl.h>

#include <mutex>

#include "core/InitOrder.h"
#include "core/LibraryActivation.h"
#include "core/Strings.h"
#include "resources/LocalizedStrings.h"
#include "resources/ResourceLibrary.h"
#include "resources/TifImages.h"
#include "ui/CommonControls.h"
#include "ui/TaskDialog.h"

std::wstring g_cancelContent GLINT_INIT_ORDER(INIT_ORDER_CANCEL_CONTENT);
std::wstring g_cancelInstruction GLINT_INIT_ORDER(INIT_ORDER_CANCEL_INSTRUCTION);
std::string g_progressItemName GLINT_INIT_ORDER(INIT_ORDER_PROGRESS_ITEM_NAME);

CProgressDialog g_progressDialog GLINT_INIT_ORDER(INIT_ORDER_PROGRESS_DIALOG);
std::atomic<bool> g_cancelRequested{false};
std::atomic<bool> g_cancelPromptOpen{false};

namespace
{
constexpr UINT kProgressTemplate = 10100;
constexpr INT32 kDialogIcon = 211;
constexpr INT32 kCancelIcon = 142;
constexpr UINT kCancelQuestion = 10011;
constexpr UINT kTitleText = 10013;
constexpr int kBarMargin = 20;
constexpr int kBarHeight = 17;

// The progress bar across the top of the dialog's client area.
HWND CreateProgressBar(HWND dialog)
{
    const LibraryActivation activation;
    // With no bar made, m_progressBar is null and the title alone shows the progress.
    if (!activation.IsActive())
        return nullptr;
    InitCommonControlClasses(ICC_PROGRESS_CLASS);
    RECT client = {};
    GetClientRect(dialog, &client);
    const HWND bar = CreateWindowExW(0, PROGRESS_CLASSW, nullptr, WS_CHILD | WS_VISIBLE, kBarMargin, kBarMargin,
                                     client.right - 2 * kBarMargin, kBarHeight, dialog, nullptr, g_primaryModule,
                                     nullptr);
    if (bar)
        SendMessageW(bar, PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    return bar;
}

// Centres the dialog's normal placement over that of its parent's wrapper.
void PlaceOverWrappedParent(HWND dialog)
{
    const CWnd* parent = CWnd::GetWrapper(GetParent(dialog));
    if (!parent)
        return;
    WINDOWPLACEMENT parentPlacement = {};
    WINDOWPLACEMENT placement = {};
    parentPlacement.length = placement.length = sizeof(WINDOWPLACEMENT);
    if (!GetWindowPlacement(parent->m_hWnd, &parentPlacement) || !GetWindowPlacement(dialog, &placement))
        return;
    RECT& normal = placement.rcNormalPosition;
    const RECT& around = parentPlacement.rcNormalPosition;
    const LONG width = normal.right - normal.left, height = normal.bottom - normal.top;
    // For a parent from 100 to 900 and a dialog 300 wide, left is (100 + 900 - 300) / 2 = 350 and
    // right 650.
    normal.left = (around.left + around.right - width) / 2;
    normal.top = (around.top + around.bottom - height) / 2;
    normal.right = normal.left + width;
    normal.bottom = normal.top + height;
    SetWindowPlacement(dialog, &placement);
}
} // namespace

CProgressDialog::~CProgressDialog()
{
    // The set holds the address of m_task, which must leave before the member goes; the lock keeps
    // a worker from writing through it meanwhile. Erasing an address that was never inserted does
    // nothing.
    const std::lock_guard<std::mutex> lock(g_progressTaskHolders.lock);
    g_progressTaskHolders.holders.erase(&m_task);
}

UINT CProgressDialog::GetTemplateId()
{
    return kProgressTemplate;
}

BOOL CProgressDialog::OnInitDialog(WPARAM wParam, LPARAM lParam)
{
    CDialog::OnInitDialog(wParam, lParam);
    SetWindowIcons(m_hWnd, kDialogIcon);
    if (const auto* text = reinterpret_cast<const wchar_t*>(lParam))
        SetWindowTextW(m_hWnd, (GetWindowText() + L" " + text).c_str());
    m_progressBar = CreateProgressBar(m_hWnd);
    PlaceOverWrappedParent(m_hWnd);
    // Comes before the start, so that this 0 cannot overwrite a figure the worker has already
    // reported.
    UpdateProgress(0);
    {
        const std::lock_guard<std::mutex> lock(g_progressTaskHolders.lock);
        if (m_task)
        {
            // Entered before Start, since an auto-delete task may finish at once; its worker needs
            // this lock to clear m_task before it deletes the task.
            g_progressTaskHolders.holders.insert(&m_task);
            m_task->Start();
        }
    }
    return TRUE;
}

void CProgressDialog::UpdateProgress(uint64_t percent)
{
    const auto shown = static_cast<unsigned>(percent);
    const std::wstring title = FormatString(L"%s %s - %u%%", GetResourceString(kTitleText).c_str(),
                                            Utf8ToWString(g_progressItemName).c_str(), shown);
    // On the worker thread both calls wait until the dialog's thread handles them, so that thread
    // must not wait for the worker.
    SetWindowTextW(m_hWnd, title.c_str());
    SendMessageW(m_progressBar, PBM_SETPOS, shown, 0);
}

LRESULT CProgressDialog::OnCommand(WPARAM wParam, LPARAM)
{
    if (wParam != IDCANCEL)
        return 0;
    g_cancelPromptOpen = true;
    {
        CTaskDialog confirmation;
        confirmation.SetMainIcon(
            LoadIconResource(kCancelIcon, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)));
        const std::wstring& content = g_cancelContent.empty() ? GetResourceString(kCancelQuestion) : g_cancelContent;
        const TaskDialogResult answer = confirmation.Show(m_hWnd, g_cancelInstruction.c_str(), content.c_str(),
                                                          TDCBF_YES_BUTTON | TDCBF_NO_BUTTON);
        if (answer.resultId == IDYES)
        {
            g_cancelRequested = true;
            {
                const std::lock_guard<std::mutex> lock(g_progressTaskHolders.lock);
                // An auto-delete task may have ended and cleared m_task while the question was on
                // screen; the lock keeps it from being deleted during Cancel.
                if (m_task)
                    m_task->Cancel();
            }
            EndDialog(m_hWnd, 0);
        }
    }
    // Cleared last, so that a task waiting for the prompt to close finds the answer already in
    // g_cancelRequested.
    g_cancelPromptOpen = false;
    return TRUE;
}
