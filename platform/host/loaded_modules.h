// The modules the host loader knows: each recorded under its file path with its entry point and
// a load count. Entry points run with the loader lock held, so they are serialised as on the
// platform; an entry point may itself use the loader on the same thread.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/host/loader.h"

namespace host {

class LoadedModules {
public:
    static LoadedModules& Instance();
    // The handle that stands for the executable.
    static HMODULE Executable();

    // Records the module (or counts one more load of a module already recorded under that
    // path) and calls its entry point for process attach; null when the entry point refuses.
    HMODULE Attach(const std::string& path, HostEntryPoint entry);
    // Undoes one load; the last one calls the entry point for process detach.
    void Detach(HMODULE module);
    // Calls every module's entry point for the calling thread: attach in load order, detach in
    // the reverse order.
    void NotifyThread(DWORD reason);

    // The recorded path of a module; false when the module is not recorded.
    bool PathOf(HMODULE module, std::string* path) const;
    // A recorded module by name (see GetModuleHandleA), or null.
    HMODULE Find(const std::string& name) const;

private:
    struct Module {
        std::string path;
        HostEntryPoint entry;
        int loads;
    };
    static HMODULE HandleOf(const Module& module);

    mutable std::recursive_mutex lock_;
    std::vector<std::unique_ptr<Module>> modules_;
};

} // namespace host
