#pragma once
// The dialogs whose windows are open, ordered by address, each with its
// window. core/ knows a dialog only by its address: the dialog framework
// (dialogs/) adds and removes its dialogs, with their windows, on the thread
// that owns them; every message-pumping wait, on whatever thread it runs,
// reads the windows. A lock keeps a wait from reading the set while another
// thread changes it; nothing else is done under it.
#include <windows.h>

#include <map>
#include <vector>

#include "core/CriticalSection.h"

class CDialog;

class OpenDialogSet
{
public:
    // Each returns the number of open dialogs after the change.
    size_t Add(CDialog* dialog, HWND window);
    size_t Remove(CDialog* dialog);
    bool Contains(CDialog* dialog);
    // The windows of the open dialogs in the set's order (null for a dialog
    // without a window), copied under the lock.
    std::vector<HWND> Windows();

private:
    CriticalSection m_lock;
    std::map<CDialog*, HWND> m_dialogs;
};

extern OpenDialogSet g_openDialogs;
