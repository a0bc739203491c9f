#include "core/Module.h"

HINSTANCE g_hModule = nullptr;
