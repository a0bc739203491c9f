#include "core/OpenDialogs.h"

#include "core/InitOrder.h"

std::set<CDialog*> g_openDialogs GLINT_INIT_ORDER(INIT_ORDER_OPEN_DIALOGS);
