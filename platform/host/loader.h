// The host's stand-in for the platform loader: a library module announces itself when it is
// loaded, and the loader calls its entry point for process attach and detach and for the
// attach and detach of every thread started with CreateThread.
#pragma once

#include <cstddef>

#include "platform/host/types.h"

#define ERROR_DLL_INIT_FAILED 1114L

typedef BOOL(WINAPI* HostEntryPoint)(HINSTANCE instance, DWORD reason, LPVOID reserved);

// The entry point a library module provides under the platform's name; the module's own hook
// (platform/host/module_entry.cpp) hands it to the loader.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

// Records a loaded module under its file path and returns its instance handle; calls the entry
// point for process attach on the calling thread. A module recorded again under the same path
// is counted, not attached again. When the entry point refuses the attach, it is called for
// process detach, the module is forgotten and the result is null (ERROR_DLL_INIT_FAILED).
TZR_HOST_API HMODULE HostLoaderAttach(const char* path, HostEntryPoint entry);
// Calls the entry point for process detach on the calling thread and forgets the module (for
// a module recorded several times, only the last detach does so).
TZR_HOST_API void HostLoaderDetach(HMODULE module);

// A dialog template of a module's resources: id, style, position and size in dialog units,
// caption, font point size and face name.
struct HostDialogTemplate {
    WORD id;
    DWORD style;
    short x, y, width, height;
    const char* caption;
    WORD pointSize;
    const char* font;
};
// Records the dialog templates of the module at that file path; CreateDialogParamA finds them
// by the module's instance handle.
TZR_HOST_API void HostLoaderAddDialogs(const char* modulePath, const HostDialogTemplate* templates,
                                       size_t count);
// The full file path of the loaded module that holds the address, copied with its terminator;
// 0 when there is none or it does not fit, else 1.
TZR_HOST_API int HostModulePath(const void* address, char* buffer, size_t size);
