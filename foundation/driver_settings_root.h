// Where the display driver keeps its settings below HKEY_LOCAL_MACHINE: the root key of the
// platform and the folder of the board type. On extended class 2003 the root is the driver's own
// key, found once per process by a card that has the driver mark it, and then cached.
#pragma once

#include "platform/win32.h"

// The buffers of this file hold a path of 259 characters and its terminator.
constexpr DWORD kDriverRootSize = 260;

// 1 with the root path (relative to HKEY_LOCAL_MACHINE) in out, or 0 with out emptied.
int GetDriverSettingsRoot(LPSTR out);
// The folder name of the board type in out; always 1.
int GetBoardFolder(DWORD boardType, LPSTR out);
// 1 with the driver's key path in out, answered from the process-wide cache once a look-up has
// succeeded; 0 when no card of the looked-up displays finds its marked key, or when the module's
// own "ZVGetSystemScheme" export cannot be reached.
int LookUpDriverRoot(LPSTR out);
// Empties the cache, so that the next look-up asks the cards again.
void ForgetDriverRoot();
