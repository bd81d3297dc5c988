// A client of the registered module, as control-panel pages and setup programs are: it reaches
// the classes through the component runtime only, by class id.
//
//   registration_client registered <module path>
//       The five creatable classes are registered for this module and the runtime creates them
//       from it (or, for a class the module does not serve yet, reaches the module and returns
//       CLASS_E_CLASSNOTAVAILABLE; the classes it serves must be created); afterwards no
//       reference is outstanding.
//   registration_client unregistered
//       None of the six class ids has a class key any more.
//
// Prints one line per failed check and exits with 1 if any failed.
#include <cstdio>
#include <string>

#include "include/tzrapi.h"
#include "include/zvids.h"
#include "platform/win32.h"
#include "tests/support/registry_probe.h"

namespace {

int g_failures = 0;

void Fail(const std::string& what) {
    std::printf("FAIL: %s\n", what.c_str());
    ++g_failures;
}

std::string Hex(HRESULT hr) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
    return text;
}

std::string ClassKey(REFCLSID id) {
    LPOLESTR wide = nullptr;
    if (FAILED(StringFromCLSID(id, &wide))) {
        return "CLSID\\?";
    }
    char text[64] = {};
    WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
    CoTaskMemFree(wide);
    return std::string("CLSID\\") + text;
}

bool ReadText(const std::string& path, const char* name, std::string* value) {
    return ::ReadText(HKEY_CLASSES_ROOT, path, name, value);
}

bool KeyExists(const std::string& path) {
    return ::KeyExists(HKEY_CLASSES_ROOT, path);
}

struct Interface {
    const char* name;
    const IID* id;
};

const Interface kInterfaces[] = {
    {"IUnknown", &IID_IUnknown},
    {"IDisplayNode", &IID_IDisplayNode},
    {"IDisplayPersist", &IID_IDisplayPersist},
    {"IDisplayDevice", &IID_IDisplayDevice},
    {"IMonitorDevice", &IID_IMonitorDevice},
    {"ITvOutDevice", &IID_ITvOutDevice},
    {"IVideoInDevice", &IID_IVideoInDevice},
    {"IFlatPanelDevice", &IID_IFlatPanelDevice},
    {"IClassFactory", &IID_IClassFactory},
};

struct CreatableClass {
    const char* name;
    const CLSID* id;
    const char* displayName;
    // The interfaces the object answers; it answers no other.
    const IID* answers[4];
};

const CreatableClass kClasses[] = {
    {"monitor",
     &CLSID_MonitorDevice,
     "Zorvane API (Monitor Device)",
     {&IID_IUnknown, &IID_IDisplayDevice, &IID_IDisplayPersist, &IID_IMonitorDevice}},
    {"TV out",
     &CLSID_TvOutDevice,
     "Zorvane API (TV Device)",
     {&IID_IUnknown, &IID_IDisplayDevice, &IID_IDisplayPersist, &IID_ITvOutDevice}},
    {"video in",
     &CLSID_VideoInDevice,
     "Zorvane API (Video Device)",
     {&IID_IUnknown, &IID_IDisplayDevice, &IID_IDisplayPersist, &IID_IVideoInDevice}},
    {"card",
     &CLSID_Card,
     "Zorvane API (Falstone Card)",
     {&IID_IUnknown, &IID_IDisplayNode, &IID_IDisplayPersist, nullptr}},
    {"scheme",
     &CLSID_Scheme,
     "Zorvane API (Scheme)",
     {&IID_IUnknown, &IID_ISchemeNode, &IID_IDisplayPersist, nullptr}},
};

bool Answers(const CreatableClass& cls, const IID* id) {
    for (const IID* answer : cls.answers) {
        if (answer == id) {
            return true;
        }
    }
    return false;
}

void CheckRegistration(const CreatableClass& cls, const std::string& modulePath) {
    const std::string key = ClassKey(*cls.id);
    const std::string what = std::string(cls.name) + " class (" + key + ")";
    std::string value;
    if (!ReadText(key, "", &value) || value != cls.displayName) {
        Fail(what + ": display name is \"" + value + "\", expected \"" + cls.displayName + "\"");
    }
    value.clear();
    if (!ReadText(key + "\\InprocServer32", "", &value) ||
        lstrcmpiA(value.c_str(), modulePath.c_str()) != 0) {
        Fail(what + ": in-process server is \"" + value + "\", expected \"" + modulePath + "\"");
    }
    value.clear();
    if (!ReadText(key + "\\InprocServer32", "ThreadingModel", &value) || value != "Apartment") {
        Fail(what + ": threading model is \"" + value + "\", expected \"Apartment\"");
    }
}

// Each interface of the object answers for all of them: the ones the class has, and no other.
void CheckInterfaces(const CreatableClass& cls, IUnknown* object) {
    for (const Interface& from : kInterfaces) {
        if (!Answers(cls, from.id)) {
            continue;
        }
        IUnknown* start = nullptr;
        if (object->QueryInterface(*from.id, reinterpret_cast<void**>(&start)) != S_OK ||
            start == nullptr) {
            Fail(std::string(cls.name) + ": does not answer " + from.name);
            continue;
        }
        for (const Interface& to : kInterfaces) {
            const bool expected = Answers(cls, to.id);
            void* result = reinterpret_cast<void*>(1);
            HRESULT hr = start->QueryInterface(*to.id, &result);
            const std::string what = std::string(cls.name) + ": " + from.name + " asked for " +
                                     to.name + " returned " + Hex(hr);
            if (expected && (hr != S_OK || result == nullptr)) {
                Fail(what);
            } else if (!expected && (hr != E_NOINTERFACE || result != nullptr)) {
                Fail(what + " with " + (result ? "a pointer" : "null") +
                     ", expected E_NOINTERFACE and null");
            }
            if (hr == S_OK && result != nullptr) {
                if (to.id == &IID_IUnknown && static_cast<IUnknown*>(result) != object) {
                    Fail(std::string(cls.name) + ": " + from.name +
                         " answers IUnknown with another pointer");
                }
                static_cast<IUnknown*>(result)->Release();
            }
        }
        start->Release();
    }
}

void CheckCreation(const CreatableClass& cls) {
    IUnknown* object = nullptr;
    HRESULT hr = CoCreateInstance(*cls.id, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                  reinterpret_cast<void**>(&object));
    if (hr != S_OK || object == nullptr) {
        Fail(std::string(cls.name) + ": CoCreateInstance returned " + Hex(hr));
        return;
    }
    CheckInterfaces(cls, object);
    if (object->Release() != 0) {
        Fail(std::string(cls.name) + ": references left after the last Release");
    }
}

// With every object released the module reports that it may be unloaded.
void CheckUnload(const std::string& modulePath) {
    HMODULE module = LoadLibraryA(modulePath.c_str());
    if (module == nullptr) {
        Fail("LoadLibrary of " + modulePath + " failed");
        return;
    }
    auto canUnloadNow = reinterpret_cast<decltype(&DllCanUnloadNow)>(
        reinterpret_cast<void*>(GetProcAddress(module, "DllCanUnloadNow")));
    if (canUnloadNow == nullptr) {
        Fail("the module does not export DllCanUnloadNow");
    } else if (HRESULT hr = canUnloadNow(); hr != S_OK) {
        Fail("DllCanUnloadNow returned " + Hex(hr) + " with every object released");
    }
    FreeLibrary(module);
}

void CheckNeverRegistered(REFCLSID id, const char* name) {
    if (KeyExists(ClassKey(id))) {
        Fail(std::string("the ") + name + " class has a key: " + ClassKey(id));
    }
    IUnknown* object = nullptr;
    HRESULT hr = CoCreateInstance(id, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                  reinterpret_cast<void**>(&object));
    if (hr != REGDB_E_CLASSNOTREG) {
        Fail(std::string("CoCreateInstance of the unregistered ") + name + " class returned " +
             Hex(hr) + ", expected REGDB_E_CLASSNOTREG");
    }
    if (object != nullptr) {
        object->Release();
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::string phase = argc > 1 ? argv[1] : "";
    if (!(phase == "registered" && argc == 3) && !(phase == "unregistered" && argc == 2)) {
        std::printf("usage: registration_client registered <module path>\n"
                    "       registration_client unregistered\n");
        return 2;
    }
    if (FAILED(CoInitialize(nullptr))) {
        std::printf("FAIL: CoInitialize\n");
        return 1;
    }
    if (phase == "registered") {
        char full[MAX_PATH + 1] = {};
        GetFullPathNameA(argv[2], sizeof full, full, nullptr);
        const std::string modulePath = full;
        for (const CreatableClass& cls : kClasses) {
            CheckRegistration(cls, modulePath);
            CheckCreation(cls);
        }
        CheckNeverRegistered(CLSID_FlatPanelDevice, "flat-panel");
        CheckUnload(modulePath);
    } else {
        for (const CreatableClass& cls : kClasses) {
            CheckNeverRegistered(*cls.id, cls.name);
        }
        CheckNeverRegistered(CLSID_FlatPanelDevice, "flat-panel");
    }
    CoUninitialize();
    std::printf("%s: %d failed check(s)\n", phase.c_str(), g_failures);
    return g_failures == 0 ? 0 : 1;
}
