// The display driver's description text, found through the card's virtual device driver, and
// the boards known by name in it.
#pragma once

#include "platform/win32.h"

// Board ids of the known-board table.
constexpr WORD kBoardOrbisline7 = 1;

// Reads the "DriverDesc" value of the display driver's key into the buffer; 1 when it was read,
// else 0. The NT 4 class has no virtual device driver and answers 0 at once.
int ReadDriverDescription(LPSTR buffer, DWORD size);
// The id of the first known board whose name occurs in the driver description, or 0.
WORD FindKnownBoard();
