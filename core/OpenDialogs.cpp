/*
 * Keeps the process-wide map from open dialogs to their windows, taking the lock in each method
 * for the whole of its work.
 */
#include "core/OpenDialogs.h"

#include "core/InitOrder.h"

#include <mutex>

OpenDialogSet g_openDialogs GLINT_INIT_ORDER(INIT_ORDER_OPEN_DIALOGS);

size_t OpenDialogSet::Add(CDialog* dialog, HWND window)
{
    const std::lock_guard<CriticalSection> held(m_lock);
    // Adding a dialog again replaces its window without raising the count: a first and second Add
    // of one dialog both return 1.
    m_dialogs[dialog] = window;
    return m_dialogs.size();
}

size_t OpenDialogSet::Remove(CDialog* dialog)
{
    const std::lock_guard<CriticalSection> held(m_lock);
    m_dialogs.erase(dialog);
    return m_dialogs.size();
}

bool OpenDialogSet::Contains(CDialog* dialog)
{
    const std::lock_guard<CriticalSection> held(m_lock);
    return m_dialogs.count(dialog) != 0;
}

std::vector<HWND> OpenDialogSet::Windows()
{
    const std::lock_guard<CriticalSection> held(m_lock);
    std::vector<HWND> windows;
    windows.reserve(m_dialogs.size());
    for (const auto& [dialog, window] : m_dialogs)
        windows.push_back(window);
    // The lock is released on return, so a caller can walk its copy while dialogs come and go.
    return windows;
}
