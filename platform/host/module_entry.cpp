// The host loader's hook inside the module: when the dynamic linker loads libtzrapi.so, the
// module announces itself to the host loader, which calls the entry point for process attach;
// when it unloads the module, the loader calls it for process detach.
#include <dlfcn.h>

#include <climits>
#include <cstdlib>

#include "platform/host/loader.h"

namespace {

HMODULE g_loadedModule = nullptr;

__attribute__((constructor)) void AttachModule() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&AttachModule), &info) == 0 || info.dli_fname == nullptr) {
        return;
    }
    // The loader records the module under its full path, which GetModuleFileNameA gives back.
    char fullPath[PATH_MAX];
    const char* path = realpath(info.dli_fname, fullPath) != nullptr ? fullPath : info.dli_fname;
    g_loadedModule = HostLoaderAttach(path, &DllMain);
}

__attribute__((destructor)) void DetachModule() {
    if (g_loadedModule != nullptr) {
        HostLoaderDetach(g_loadedModule);
        g_loadedModule = nullptr;
    }
}

} // namespace
