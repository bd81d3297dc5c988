// Registry key paths as text: the parts a path splits into at its backslashes.
#pragma once

#include "platform/win32.h"

// The last backslash of a path, or null; multibyte characters are stepped over whole, so a
// trail byte that looks like a backslash is not taken for one.
LPCSTR LastBackslash(LPCSTR path);
