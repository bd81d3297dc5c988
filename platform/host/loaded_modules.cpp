#include "platform/host/loaded_modules.h"

#include <algorithm>
#include <strings.h>

#include "platform/host/kernel.h"

namespace host {
namespace {

std::string FileNamePart(const std::string& path) {
    size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

bool SameText(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

} // namespace

LoadedModules& LoadedModules::Instance() {
    static LoadedModules modules;
    return modules;
}

HMODULE LoadedModules::Executable() {
    static HINSTANCE__ executable{};
    return &executable;
}

HMODULE LoadedModules::HandleOf(const Module& module) {
    return reinterpret_cast<HMODULE>(const_cast<Module*>(&module));
}

HMODULE LoadedModules::Attach(const std::string& path, HostEntryPoint entry) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    for (const auto& module : modules_) {
        if (module->path == path) {
            ++module->loads;
            return HandleOf(*module);
        }
    }
    modules_.push_back(std::make_unique<Module>(Module{path, entry, 1}));
    HMODULE handle = HandleOf(*modules_.back());
    if (entry != nullptr && !entry(handle, DLL_PROCESS_ATTACH, nullptr)) {
        // A module that refuses to attach is detached and forgotten at once.
        entry(handle, DLL_PROCESS_DETACH, nullptr);
        std::erase_if(modules_,
                      [handle](const auto& module) { return HandleOf(*module) == handle; });
        return nullptr;
    }
    return handle;
}

void LoadedModules::Detach(HMODULE handle) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    for (auto it = modules_.begin(); it != modules_.end(); ++it) {
        if (HandleOf(**it) != handle) {
            continue;
        }
        if (--(*it)->loads > 0) {
            return;
        }
        if ((*it)->entry != nullptr) {
            (*it)->entry(handle, DLL_PROCESS_DETACH, nullptr);
        }
        // The entry point may have changed the list; find the module again.
        std::erase_if(modules_,
                      [handle](const auto& module) { return HandleOf(*module) == handle; });
        return;
    }
}

void LoadedModules::NotifyThread(DWORD reason) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    std::vector<std::pair<HMODULE, HostEntryPoint>> entries;
    for (const auto& module : modules_) {
        if (module->entry != nullptr) {
            entries.emplace_back(HandleOf(*module), module->entry);
        }
    }
    if (reason == DLL_THREAD_DETACH) {
        std::reverse(entries.begin(), entries.end());
    }
    for (const auto& [handle, entry] : entries) {
        entry(handle, reason, nullptr);
    }
}

bool LoadedModules::PathOf(HMODULE handle, std::string* path) const {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    for (const auto& module : modules_) {
        if (HandleOf(*module) == handle) {
            *path = module->path;
            return true;
        }
    }
    return false;
}

HMODULE LoadedModules::Find(const std::string& name) const {
    // A name without an extension means a library: ".dll" is added, unless the name ends in a
    // dot, which stands for no extension at all. A name with a path is compared as a whole
    // path, a plain name with the file name of each module; case does not matter.
    std::string sought = name;
    std::string soughtFile = FileNamePart(sought);
    if (!soughtFile.empty() && soughtFile.back() == '.') {
        sought.pop_back();
    } else if (soughtFile.find('.') == std::string::npos) {
        sought += ".dll";
    }
    bool wholePath = sought.find_first_of("\\/") != std::string::npos;
    std::lock_guard<std::recursive_mutex> hold(lock_);
    for (const auto& module : modules_) {
        const std::string candidate = wholePath ? module->path : FileNamePart(module->path);
        if (SameText(candidate, sought)) {
            return HandleOf(*module);
        }
    }
    return nullptr;
}

} // namespace host
