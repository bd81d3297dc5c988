// The module's own instance handle, kept below every layer that needs it: registration asks the
// platform for the module's file name with it, the driver settings root looks up the module's
// own exports on it, and the desktop hook and dialog are made from it.
#pragma once

#include "platform/win32.h"

// Stored by the entry point at process attach; null before.
extern HINSTANCE g_moduleInstance;
