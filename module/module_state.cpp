#include "module/module_state.h"

HINSTANCE g_moduleInstance = nullptr;
LONG g_comInitialized = 0;
DWORD g_comThreadId = 0;
