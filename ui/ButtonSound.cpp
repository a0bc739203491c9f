/*
 * Defines the click-sound buffer, constructed at a fixed place during loading.
 */
#include "ui/ButtonSound.h"

#include "core/InitOrder.h"

std::vector<BYTE> g_buttonSound GLINT_INIT_ORDER(INIT_ORDER_BUTTON_SOUND);
