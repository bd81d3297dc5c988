// The host's stand-in for the platform loader: a library module announces itself when it is
// loaded, and the loader calls its entry point for process attach and detach and for the
// attach and detach of every thread started with CreateThread.
#pragma once

#include "platform/host/types.h"

typedef BOOL(WINAPI* HostEntryPoint)(HINSTANCE instance, DWORD reason, LPVOID reserved);

// Records a loaded module under its file path and returns its instance handle; calls the entry
// point for process attach on the calling thread.
TZR_HOST_API HMODULE HostLoaderAttach(const char* path, HostEntryPoint entry);
// Calls the entry point for process detach on the calling thread and forgets the module.
TZR_HOST_API void HostLoaderDetach(HMODULE module);
