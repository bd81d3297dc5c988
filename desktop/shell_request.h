// The request a caller hands to the hidden dialog in the shell process, and the state every
// process that loads the module shares for it: the hook handle and the armed request. The
// dialog acts only on the request its caller armed for the duration of the call, so a
// WM_COPYDATA from anyone else is refused without effect.
#pragma once

#include "platform/win32.h"

// dwData of the request.
constexpr ULONG_PTR kRestoreRequest = 1;
constexpr ULONG_PTR kSaveRequest = 2;
// cbData of the request: the key path, terminated, in a buffer of this size.
constexpr DWORD kRequestSize = MAX_PATH;

// The hook on the shell's desktop thread, as the calling process received it; 0 when none.
extern HHOOK g_shellHook;

// Arms the request (kind and key path) for the hidden dialog; a path of kRequestSize
// characters or more arms nothing.
void ArmRequest(ULONG_PTR kind, LPCSTR path);
void DisarmRequest();
bool RequestArmed();
// The key path of a request that is well formed (a kind above, cbData kRequestSize, the path
// terminated within it) and is the armed one; null for anything else.
LPCSTR AcceptRequest(const COPYDATASTRUCT* request);
