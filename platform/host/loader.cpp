// The host loader and the module calls of the kernel: module handles and file names.
#include "platform/host/loader.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

#include "platform/host/dialog_templates.h"

#include "platform/host/kernel.h"
#include "platform/host/loaded_modules.h"

namespace {

std::string ExecutablePath() {
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

} // namespace

HMODULE HostLoaderAttach(const char* path, HostEntryPoint entry) {
    if (path == nullptr || path[0] == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HMODULE module = host::LoadedModules::Instance().Attach(path, entry);
    if (module == nullptr) {
        SetLastError(ERROR_DLL_INIT_FAILED);
    }
    return module;
}

void HostLoaderAddDialogs(const char* modulePath, const HostDialogTemplate* templates,
                          size_t count) {
    host::DialogTemplates::Instance().Add(modulePath, templates, count);
}

int HostModulePath(const void* address, char* buffer, size_t size) {
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) {
        return 0;
    }
    char fullPath[PATH_MAX];
    const char* path = realpath(info.dli_fname, fullPath) != nullptr ? fullPath : info.dli_fname;
    size_t length = std::strlen(path);
    if (length >= size) {
        return 0;
    }
    std::memcpy(buffer, path, length + 1);
    return 1;
}

void HostLoaderDetach(HMODULE module) {
    host::LoadedModules::Instance().Detach(module);
}

DWORD WINAPI GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
    std::string path;
    if (module == nullptr || module == host::LoadedModules::Executable()) {
        path = ExecutablePath();
    } else if (!host::LoadedModules::Instance().PathOf(module, &path)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (size == 0 || buffer == nullptr) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    if (path.size() < size) {
        std::memcpy(buffer, path.c_str(), path.size() + 1);
        return static_cast<DWORD>(path.size());
    }
    // Too long: truncated to the buffer, terminator included.
    std::memcpy(buffer, path.c_str(), size - 1);
    buffer[size - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
}

HMODULE WINAPI GetModuleHandleA(LPCSTR name) {
    if (name == nullptr) {
        return host::LoadedModules::Executable();
    }
    HMODULE module = host::LoadedModules::Instance().Find(name);
    if (module == nullptr) {
        SetLastError(ERROR_MOD_NOT_FOUND);
    }
    return module;
}
