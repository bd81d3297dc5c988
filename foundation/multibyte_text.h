// Text in the platform's multibyte code page: a lead byte and its trail byte are one character,
// so a trail byte that looks like a backslash is not one, and a text is never cut between them.
#pragma once

#include <cstddef>

#include "platform/win32.h"

// The last backslash of a path, or null.
LPCSTR LastBackslash(LPCSTR path);

// How many of the first length bytes of text fit a field of size bytes (size > 0) with its
// terminator, ending at a character boundary.
size_t FittingLength(LPCSTR text, size_t length, size_t size);

// The class id's text form with braces in the platform's multibyte code page, written into text
// of size bytes with its terminator; false when the class id has no text form or it does not
// fit.
bool ClassIdText(REFCLSID classId, LPSTR text, int size);
