// Where the card lists live: the enumeration key, the driver settings root followed by
// "\CardEnum", below HKEY_LOCAL_MACHINE. It holds the installer's "CardList" and the dynamic
// card list "DynCardEnum".
#pragma once

#include "platform/win32.h"

// The enumeration key's path. A root that is not known is empty, so the path is "\CardEnum",
// which names no key. A path that does not fit its 260 bytes is refused: false, with an empty
// text (a cut path would name another key).
bool FormEnumerationKey(char (&path)[MAX_PATH]);
