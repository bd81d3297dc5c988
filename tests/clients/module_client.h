// What every client of the built module does the same way: count failed checks, look up an
// export by name with its type, and make an object through the factory DllGetClassObject serves.
#pragma once

#include <cstdio>
#include <string>

#include "platform/win32.h"

namespace module_client {

using GetClassObject = HRESULT(WINAPI*)(REFCLSID, REFIID, void**);
using CanUnloadNow = HRESULT(WINAPI*)();

inline int g_failures = 0;

// Prints one line per failed check and counts it.
inline void Check(bool ok, const std::string& what) {
    if (!ok) {
        std::printf("FAIL: %s\n", what.c_str());
        ++g_failures;
    }
}

// The export `name` of `module` as a function of type `Function`; null when it is missing.
template <class Function> Function Export(HMODULE module, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The object of class `classId` asked for as `id`, made by the factory the module serves; checks
// both steps, naming the object `what`. Null when either step fails.
template <class T>
T* CreateChecked(GetClassObject getClassObject, REFCLSID classId, REFIID id,
                 const std::string& what) {
    IClassFactory* factory = nullptr;
    T* object = nullptr;
    Check(getClassObject != nullptr && getClassObject(classId, IID_IClassFactory,
                                                      reinterpret_cast<void**>(&factory)) == S_OK,
          "DllGetClassObject serves the " + what);
    if (factory != nullptr) {
        Check(factory->CreateInstance(nullptr, id, reinterpret_cast<void**>(&object)) == S_OK,
              "the factory makes a " + what);
        factory->Release();
    }
    return object;
}

// Initialises the component runtime and loads the module at `path`; prints what failed and gives
// null (with the runtime given back) when either step fails.
inline HMODULE OpenModule(const char* path) {
    if (FAILED(CoInitialize(nullptr))) {
        std::printf("FAIL: CoInitialize\n");
        return nullptr;
    }
    HMODULE module = LoadLibraryA(path);
    if (module == nullptr) {
        std::printf("FAIL: LoadLibrary of %s\n", path);
        CoUninitialize();
    }
    return module;
}

// Checks that the module may be unloaded now that every object is released, then frees it and
// gives the component runtime back.
inline void CloseModule(HMODULE module) {
    auto canUnloadNow = Export<CanUnloadNow>(module, "DllCanUnloadNow");
    Check(canUnloadNow != nullptr && canUnloadNow() == S_OK,
          "DllCanUnloadNow with every object released");
    FreeLibrary(module);
    CoUninitialize();
}

} // namespace module_client
