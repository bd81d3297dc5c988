// Removes a registry key with everything below it.
#pragma once

#include "platform/win32.h"

// Deletes the subkeys of parent\name depth first, the last subkey first, and then the key
// itself. A key that does not open is left alone; a subkey that cannot be deleted makes the
// deletion of its parent fail silently. An empty or null name names no subkey: nothing is done.
void DeleteKeyTree(HKEY parent, LPCSTR name);
