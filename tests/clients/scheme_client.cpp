// Works the built module's scheme exports and the scheme's slots as a client does, with the
// module loaded by the platform and its exports found by name:
//
//   scheme_client <module> <scratch key> <scratch folder>
//
// On a machine whose display has no family driver it checks the "System Scheme" (no cards),
// a stored scheme saved below the schemes key, found by the enumeration, made again by the
// persist-object factory, applied through a scheme file and deleted; and the factory's answers
// for keys that hold no object it makes. The stored scheme is named after the process, and it
// and the files and keys below the scratch locations are removed again. Prints one line per
// failed check and exits with 1 if any failed.
#include <cstdio>
#include <cstring>
#include <string>

#include "include/tzrapi.h"
#include "include/zvinterfaces.h"
#include "platform/win32.h"
#include "tests/clients/module_client.h"
#include "tests/support/registry_probe.h"

namespace {

using module_client::Check;
using module_client::g_failures;

const char kSchemes[] = "Software\\Zorvane\\ZVAPI\\Schemes";

struct Exports {
    decltype(&ZVEnumSchemes) enumSchemes = nullptr;
    decltype(&ZVGetSystemScheme) systemScheme = nullptr;
    decltype(&ZVGetSystemDeviceScheme) systemDeviceScheme = nullptr;
    decltype(&ZVGeneratePersistObjectFromPath) persistObject = nullptr;
    decltype(&ZVApplyZvsFile) applyFile = nullptr;
    decltype(&DllCanUnloadNow) canUnloadNow = nullptr;
};

template <class T> void Find(HMODULE module, const char* name, T& slot) {
    slot = module_client::Export<T>(module, name);
    Check(slot != nullptr, std::string("the module exports ") + name);
}

std::string NameOf(ISchemeNode* scheme) {
    char name[20] = {};
    Check(scheme->GetName(name, 0) == S_OK, "GetName");
    return std::string(name, strnlen(name, sizeof name));
}

std::string PathOf(IUnknown* object) {
    IDisplayPersist* persist = nullptr;
    if (object->QueryInterface(IID_IDisplayPersist, reinterpret_cast<void**>(&persist)) != S_OK) {
        Check(false, "the scheme answers IDisplayPersist");
        return "";
    }
    LPSTR path = nullptr;
    persist->GetPath(&path);
    std::string text = path != nullptr ? path : "(null)";
    persist->Release();
    return text;
}

bool HasCards(ISchemeNode* scheme) {
    DWORD cursor = 0;
    IDisplayNode* card = nullptr;
    HRESULT result = scheme->EnumChildren(&card, &cursor);
    if (card != nullptr) {
        card->Release();
    }
    return result == S_OK;
}

void CheckSystemScheme(const Exports& x) {
    for (DWORD flags : {0u, 1u}) {
        ISchemeNode* scheme = nullptr;
        HRESULT result =
            flags == 0 ? x.systemScheme(&scheme) : x.systemDeviceScheme(&scheme, flags);
        Check(result == S_OK && scheme != nullptr, "the System Scheme is made");
        if (scheme == nullptr) {
            continue;
        }
        Check(NameOf(scheme) == "System Scheme", "the System Scheme's name");
        Check(!HasCards(scheme), "no card without the family driver");
        Check(scheme->Release() == 0, "the System Scheme goes with its last reference");
    }
}

// Saves a scheme of the name below the schemes key; true when its key is there.
bool SaveScheme(const Exports& x, const std::string& name) {
    ISchemeNode* scheme = nullptr;
    if (x.systemScheme(&scheme) != S_OK || scheme == nullptr) {
        return false;
    }
    Check(scheme->SetName(name.c_str()) == S_OK, "SetName");
    IDisplayPersist* persist = nullptr;
    scheme->QueryInterface(IID_IDisplayPersist, reinterpret_cast<void**>(&persist));
    Check(persist != nullptr && persist->Save(nullptr, nullptr) == S_OK, "Save without a path");
    if (persist != nullptr) {
        persist->Release();
    }
    scheme->Release();
    std::string classText;
    ReadText(HKEY_CURRENT_USER, std::string(kSchemes) + "\\" + name, "CLSID", &classText);
    Check(classText == "{9D8078C3-E19A-11D0-A228-08001708F6A5}", "the stored scheme's class id");
    return KeyExists(HKEY_CURRENT_USER, std::string(kSchemes) + "\\" + name);
}

void CheckEnumeration(const Exports& x, const std::string& name) {
    ULONG_PTR cursor = 0;
    int yielded = 0;
    bool found = false;
    for (;;) {
        ISchemeNode* scheme = nullptr;
        HRESULT result = x.enumSchemes(&scheme, &cursor);
        if (result != S_OK) {
            Check(result == E_UNEXPECTED && scheme == nullptr, "the walk ends with E_UNEXPECTED");
            break;
        }
        if (yielded++ == 0) {
            Check(NameOf(scheme) == "System Scheme", "the walk starts with the System Scheme");
        } else if (NameOf(scheme) == name) {
            found = true;
            Check(PathOf(scheme) == std::string(kSchemes) + "\\" + name,
                  "the stored scheme's path");
        }
        scheme->Release();
    }
    Check(found, "the walk yields the stored scheme " + name);
    Check(x.enumSchemes(nullptr, &cursor) == S_OK, "a close call after the end");

    // A walk left after the first stored scheme is closed.
    cursor = 0;
    for (int i = 0; i < 2; ++i) {
        ISchemeNode* scheme = nullptr;
        Check(x.enumSchemes(&scheme, &cursor) == S_OK, "a walk's first two schemes");
        if (scheme != nullptr) {
            scheme->Release();
        }
    }
    Check(x.enumSchemes(nullptr, &cursor) == S_OK, "a close call mid-walk");
}

// A key with a "CLSID" text value below HKEY_CURRENT_USER.
void StoreClassId(const std::string& path, const char* classText) {
    HKEY key = nullptr;
    RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                    nullptr);
    RegSetValueExA(key, "CLSID", 0, REG_SZ, reinterpret_cast<const BYTE*>(classText),
                   static_cast<DWORD>(std::strlen(classText) + 1));
    RegCloseKey(key);
}

void CheckPersistObjects(const Exports& x, const std::string& name, const std::string& scratch) {
    // A card stored below the scheme, as a scheme saved on a machine with the family's driver
    // holds one.
    const std::string stored = std::string(kSchemes) + "\\" + name;
    StoreClassId(stored + "\\CARD0", "{9D8078C1-E19A-11D0-A228-08001708F6A5}");
    IDisplayPersist* object = nullptr;
    CLSID classId{};
    Check(x.persistObject(stored.c_str(), &object, &classId) == S_OK && object != nullptr,
          "the stored scheme is made from its key");
    Check(IsEqualCLSID(classId, CLSID_Scheme), "the stored scheme's class id is reported");
    if (object != nullptr) {
        ISchemeNode* scheme = nullptr;
        object->QueryInterface(IID_IDisplayNode, reinterpret_cast<void**>(&scheme));
        Check(scheme != nullptr && NameOf(scheme) == name, "the made scheme is named by its key");
        Check(scheme != nullptr && HasCards(scheme), "the made scheme loads its stored card");
        if (scheme != nullptr) {
            scheme->Release();
        }
        object->Release();
    }
    object = nullptr;
    Check(x.persistObject((stored + "\\CARD0").c_str(), &object, &classId) == S_OK &&
              object != nullptr && IsEqualCLSID(classId, CLSID_Card),
          "the stored card is made from its key");
    if (object != nullptr) {
        object->Release();
    }

    const std::string panel = scratch + "\\Panel";
    StoreClassId(panel, "{FDD0C4A0-10DD-11D2-9F6A-EBE03471AF11}");
    object = reinterpret_cast<IDisplayPersist*>(1);
    classId = CLSID{};
    Check(x.persistObject(panel.c_str(), &object, &classId) == E_UNEXPECTED && object == nullptr,
          "a flat panel is not made from a key");
    Check(IsEqualCLSID(classId, CLSID_FlatPanelDevice), "the flat panel's class id is reported");

    object = reinterpret_cast<IDisplayPersist*>(1);
    std::memset(&classId, 0x5A, sizeof classId);
    Check(x.persistObject((scratch + "\\Missing").c_str(), &object, &classId) == E_UNEXPECTED &&
              object == reinterpret_cast<IDisplayPersist*>(1) &&
              reinterpret_cast<const BYTE*>(&classId)[0] == 0x5A,
          "a missing key leaves both out pointers alone");
    RegDeleteKeyA(HKEY_CURRENT_USER, panel.c_str());
}

void CheckSchemeFiles(const Exports& x, const std::string& name, const std::string& folder) {
    const std::string content = "[LOCATION]\r\nKEY=" + std::string(kSchemes) + "\\" + name + "\r\n";
    for (const char* file : {"home.zvs", "100%s%n.zvs"}) {
        const std::string path = folder + file;
        HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        WriteFile(handle, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
        CloseHandle(handle);
        Check(x.applyFile(path.c_str()) == S_OK, std::string("the scheme file ") + file);
        DeleteFileA(path.c_str());
    }
    Check(x.applyFile((folder + "missing.zvs").c_str()) == E_UNEXPECTED, "a missing file");
}

void CheckDeletion(const Exports& x, const std::string& name) {
    ISchemeNode* scheme = nullptr;
    if (x.systemScheme(&scheme) != S_OK || scheme == nullptr) {
        Check(false, "a scheme to delete with");
        return;
    }
    const std::string stored = std::string(kSchemes) + "\\" + name;
    Check(scheme->DeleteStored(name.c_str()) == E_UNEXPECTED, "a path without a backslash");
    Check(scheme->DeleteStored(stored.c_str()) == S_OK, "DeleteStored");
    Check(!KeyExists(HKEY_CURRENT_USER, stored), "the stored scheme is gone");
    scheme->Release();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::printf("usage: scheme_client <module> <scratch key> <scratch folder>\n");
        return 2;
    }
    HMODULE module = LoadLibraryA(argv[1]);
    if (module == nullptr) {
        std::printf("FAIL: LoadLibrary of %s\n", argv[1]);
        return 1;
    }
    Exports x;
    Find(module, "ZVEnumSchemes", x.enumSchemes);
    Find(module, "ZVGetSystemScheme", x.systemScheme);
    Find(module, "ZVGetSystemDeviceScheme", x.systemDeviceScheme);
    Find(module, "ZVGeneratePersistObjectFromPath", x.persistObject);
    Find(module, "ZVApplyZvsFile", x.applyFile);
    Find(module, "DllCanUnloadNow", x.canUnloadNow);
    if (g_failures != 0) {
        return 1;
    }
    const std::string scratch = argv[2];
    std::string folder = argv[3];
    CreateDirectoryA(folder.c_str(), nullptr);
    folder += "\\";
    char name[20];
    std::snprintf(name, sizeof name, "client %lu",
                  static_cast<unsigned long>(GetCurrentProcessId()));

    CheckSystemScheme(x);
    if (SaveScheme(x, name)) {
        CheckEnumeration(x, name);
        CheckPersistObjects(x, name, scratch);
        CheckSchemeFiles(x, name, folder);
        CheckDeletion(x, name);
    } else {
        Check(false, "the scheme is saved below the schemes key");
    }
    Check(x.canUnloadNow() == S_OK, "every object released");

    RegDeleteKeyA(HKEY_CURRENT_USER, (std::string(kSchemes) + "\\" + name).c_str());
    RegDeleteKeyA(HKEY_CURRENT_USER, scratch.c_str());
    RemoveDirectoryA(folder.c_str());
    std::printf("%d failed check(s)\n", g_failures);
    return g_failures == 0 ? 0 : 1;
}
