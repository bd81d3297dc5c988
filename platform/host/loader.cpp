// The host loader and the module calls of the kernel: module handles and file names.
#include "platform/host/loader.h"

#include <dlfcn.h>
#include <link.h>

#include <climits>
#include <cstdlib>
#include <cstring>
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

// The library the dynamic linker loaded from path (null: the executable), held while the
// object lives; it loads nothing that is not loaded already.
class LoadedLibrary {
public:
    explicit LoadedLibrary(const char* path) : handle_(dlopen(path, RTLD_NOW | RTLD_NOLOAD)) {}
    ~LoadedLibrary() {
        if (handle_ != nullptr) {
            dlclose(handle_);
        }
    }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    // The symbol when this library itself defines it; dlsym alone would also answer the
    // libraries it depends on.
    void* OwnSymbol(const char* name) const {
        link_map* own = nullptr;
        if (handle_ == nullptr || dlinfo(handle_, RTLD_DI_LINKMAP, &own) != 0) {
            return nullptr;
        }
        void* symbol = dlsym(handle_, name);
        Dl_info info{};
        link_map* holder = nullptr;
        if (symbol == nullptr ||
            dladdr1(symbol, &info, reinterpret_cast<void**>(&holder), RTLD_DL_LINKMAP) == 0 ||
            holder != own) {
            return nullptr;
        }
        return symbol;
    }

private:
    void* handle_;
};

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

FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name) {
    std::string path;
    bool executable = module == nullptr || module == host::LoadedModules::Executable();
    if (!executable && !host::LoadedModules::Instance().PathOf(module, &path)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    void* symbol = nullptr;
    if (name != nullptr && reinterpret_cast<ULONG_PTR>(name) > 0xFFFF) {
        symbol = LoadedLibrary(executable ? nullptr : path.c_str()).OwnSymbol(name);
    }
    if (symbol == nullptr) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}
