#include "custom_actions/Module.h"

HINSTANCE g_hModule = nullptr;
