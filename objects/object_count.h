// The module-wide count of references outstanding on all objects and class factories. The module
// may be unloaded when it is 0. It is a plain integer: the classes are apartment-threaded.
#pragma once

#include "platform/win32.h"

extern LONG g_objectCount;
