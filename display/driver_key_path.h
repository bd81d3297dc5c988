// The driver's key path as its identity record gives it, made relative to HKEY_LOCAL_MACHINE:
// on the NT 4 class the driver reports it as a kernel path below "\Registry\Machine\".
#pragma once

#include "platform/win32.h"

// Removes a leading "\Registry\Machine\" (without regard to case) in place on platform class
// 2001; other platform classes and other paths are left as they are.
void MakeLocalMachineRelative(LPSTR path, WORD platformClass);
