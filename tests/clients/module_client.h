// What every client of the built module does the same way: count failed checks, look up an
// export by name with its type, make an object through the factory DllGetClassObject serves,
// and the main() that opens the module, runs the checks and closes it.
#pragma once

#include <cstdio>
#include <string>

#include "include/zvinterfaces.h"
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

// The main() of a client whose one argument is the module's path: prints the usage and gives 2
// without it; opens the module, runs `checks` with its DllGetClassObject (null when the export is
// missing), closes the module with its unload check and prints the count of failed checks under
// `name`. Gives 1 if any check failed.
template <class Checks> int RunClient(int argc, char** argv, const char* name, Checks checks) {
    if (argc != 2) {
        std::printf("usage: %s_client <module path>\n", name);
        return 2;
    }
    HMODULE module = OpenModule(argv[1]);
    if (module == nullptr) {
        return 1;
    }
    checks(Export<GetClassObject>(module, "DllGetClassObject"));
    CloseModule(module);
    std::printf("%s: %d failed check(s)\n", name, g_failures);
    return g_failures == 0 ? 0 : 1;
}

// RunClient for a client that works one object of the module: the object of class `classId`,
// asked for as `id` and named `name`, is handed to `checks` with its persistence interface; then
// it must go with its last Release.
template <class T, class Checks>
int RunObjectClient(int argc, char** argv, const char* name, REFCLSID classId, REFIID id,
                    Checks checks) {
    return RunClient(argc, argv, name, [&](GetClassObject getClassObject) {
        T* object = CreateChecked<T>(getClassObject, classId, id, name);
        if (object == nullptr) {
            return;
        }
        IDisplayPersist* persist = nullptr;
        Check(object->QueryInterface(IID_IDisplayPersist, reinterpret_cast<void**>(&persist)) ==
                  S_OK,
              std::string("the ") + name + " answers IDisplayPersist");
        if (persist != nullptr) {
            checks(object, persist);
            persist->Release();
        }
        Check(object->Release() == 0, std::string("the ") + name + " goes with its last Release");
    });
}

} // namespace module_client
