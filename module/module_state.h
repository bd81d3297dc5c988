// Module-wide state written by the entry point. The platform's loader serialises the entry
// point, so these are plain variables.
#pragma once

#include "platform/win32.h"

// The module's instance handle, stored at process attach; registration asks the platform for
// the module's file name with it.
extern HINSTANCE g_moduleInstance;
// 1 while the entry point holds an initialisation of the component runtime, else 0.
extern LONG g_comInitialized;
// The thread that made that initialisation. The runtime is initialised per thread, so only this
// thread may give it back.
extern DWORD g_comThreadId;
