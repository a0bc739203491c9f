#pragma once
// The dialogs whose windows are open, ordered by address. Filled by the
// dialog framework on the thread that owns them and read by every
// message-pumping wait; it has no lock.
#include <set>

class CDialog;

extern std::set<CDialog*> g_openDialogs;
