#include "module/module_state.h"

LONG g_comInitialized = 0;
DWORD g_comThreadId = 0;
