// The host loader's hook inside the module: when the dynamic linker loads libtzrapi.so, the
// module announces itself to the host loader, which calls the entry point for process attach;
// when it unloads the module, the loader calls it for process detach.
#include <climits>

#include "platform/host/loader.h"

namespace {

HMODULE g_loadedModule = nullptr;

__attribute__((constructor)) void AttachModule() {
    // The loader records the module under its full path, which GetModuleFileNameA gives back.
    char path[PATH_MAX];
    if (HostModulePath(reinterpret_cast<void*>(&AttachModule), path, sizeof path) == 0) {
        return;
    }
    g_loadedModule = HostLoaderAttach(path, &DllMain);
}

__attribute__((destructor)) void DetachModule() {
    if (g_loadedModule != nullptr) {
        HostLoaderDetach(g_loadedModule);
        g_loadedModule = nullptr;
    }
}

} // namespace
