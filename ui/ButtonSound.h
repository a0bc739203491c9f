#pragma once
// Click-sound data of the message dialog's buttons. Nothing in the library
// fills it; while it is not empty, its data's address becomes the "Sound"
// property of every custom button.
#include <windows.h>

#include <vector>

extern std::vector<BYTE> g_buttonSound;
