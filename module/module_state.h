// Module-wide state written by the entry point. The platform's loader serialises the entry
// point, so these are plain variables.
#pragma once

#include "foundation/module_instance.h"
#include "platform/win32.h"

// 1 while the entry point holds an initialisation of the component runtime, else 0.
extern LONG g_comInitialized;
// The thread that made that initialisation. The runtime is initialised per thread, so only this
// thread may give it back.
extern DWORD g_comThreadId;
