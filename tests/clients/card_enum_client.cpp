// A client of the module's card enumeration, run by tests/win32/card-enum.sh with the platform
// version that the Wine prefix gives this program:
//
//   card_enum_client 9x <module path>
//       On the 9x line: lays out configuration-manager entries below HKEY_DYN_DATA, their
//       device-tree keys below HKEY_LOCAL_MACHINE\Enum and a card list, and checks the dynamic
//       card list that ZVEnumerateCard builds from them.
//   card_enum_client nt <module path>
//       On NT 5.0, where there is no PCI helper driver: with a card list the result is 1 and the
//       dynamic list is empty, without one it is 3; the helper's service is never left behind.
//
// Everything laid out is removed again. Prints one line per failed check and exits with 1 if
// any failed.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "include/tzrapi.h"
#include "platform/win32.h"
#include "tests/support/registry_probe.h"

namespace {

int g_failures = 0;

void Fail(const std::string& what) {
    std::printf("FAIL: %s\n", what.c_str());
    ++g_failures;
}

void Check(bool condition, const std::string& what) {
    if (!condition) {
        Fail(what);
    }
}

using EnumerateCard = WORD(WINAPI*)();
using FetchEnumerateKey = void(WINAPI*)(LPSTR);

struct Module {
    EnumerateCard enumerate = nullptr;
    FetchEnumerateKey fetch = nullptr;
};

bool SetText(HKEY root, const std::string& path, const char* name, const std::string& text,
             DWORD options = REG_OPTION_NON_VOLATILE) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, options, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
        Fail("cannot make " + path);
        return false;
    }
    LONG status = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                 static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
    Check(status == ERROR_SUCCESS, "cannot write " + path + " " + name);
    return status == ERROR_SUCCESS;
}

// The subkeys of HKEY_LOCAL_MACHINE\path in listing order, joined by spaces; "(missing)" when
// the key does not open.
std::string Subkeys(const std::string& path) {
    const auto names = SubkeyNames(HKEY_LOCAL_MACHINE, path);
    if (!names) {
        return "(missing)";
    }
    std::string joined;
    for (const std::string& name : *names) {
        joined += (joined.empty() ? "" : " ") + name;
    }
    return joined;
}

std::string Text(const std::string& path, const char* name) {
    std::string text;
    return ReadText(HKEY_LOCAL_MACHINE, path, name, &text) ? text : "(missing)";
}

void Expect(const std::string& actual, const std::string& expected, const std::string& what) {
    Check(actual == expected, what + ": \"" + actual + "\", expected \"" + expected + "\"");
}

std::string FetchedKey(const Module& module) {
    char buffer[MAX_PATH];
    std::memset(buffer, 0, sizeof buffer);
    module.fetch(buffer);
    return buffer;
}

void CardListEntry(const std::string& list, const std::string& name, const std::string& vendor,
                   const std::string& device) {
    SetText(HKEY_LOCAL_MACHINE, list + "\\" + name, "VendorID", vendor);
    SetText(HKEY_LOCAL_MACHINE, list + "\\" + name, "DeviceID", device);
}

// The 9x line: the configuration manager's entries, the device tree and the card list.
void Run9x(const Module& module) {
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExA(&version) || version.dwPlatformId != VER_PLATFORM_WIN32_WINDOWS) {
        Fail("the platform does not report the 9x line");
        return;
    }
    const std::string root = "Software\\Lumora";
    const std::string enumKey = root + "\\CardEnum";
    const std::string list = enumKey + "\\CardList";
    const std::string dynamic = enumKey + "\\DynCardEnum";
    Expect(FetchedKey(module), enumKey, "the enumeration key");

    // What an interrupted run may have left goes first. The keys above the test's own are
    // removed at the end only if the test made them.
    RemoveTree(HKEY_LOCAL_MACHINE, root);
    RemoveTree(HKEY_LOCAL_MACHINE, "Enum\\TZRTEST");
    const std::string manager = "Config Manager\\Enum";
    const char* managerTop =
        KeyExists(HKEY_DYN_DATA, "Config Manager") ? nullptr : "Config Manager";
    const std::string treeTop = KeyExists(HKEY_LOCAL_MACHINE, "Enum") ? "Enum\\TZRTEST" : "Enum";
    struct Entry {
        const char* entry;
        const char* hardwareKey;
        const char* driver; // null: the device-tree key has no "Driver"
    } entries[] = {
        {"TZRTEST1", "TZRTEST\\VEN_1A5E&DEV_0107\\1", "Display\\0007"},
        {"TZRTEST2", "TZRTEST\\VEN_1A5E&DEV_0107\\2", "Display\\0008"},
        // A monitor carries its adapter's ids; it is never a card.
        {"TZRTEST3", "TZRTEST\\MONITOR\\VEN_1A5E&DEV_0107", "Monitor\\0000"},
        // Lower-case ids do not match the upper-case card list.
        {"TZRTEST4", "TZRTEST\\VEN_10de&DEV_0110\\4", "Display\\0009"},
        {"TZRTEST5", "TZRTEST\\VEN_8086&DEV_7190\\5", nullptr},
    };
    for (const Entry& e : entries) {
        SetText(HKEY_DYN_DATA, manager + "\\" + e.entry, "HardWareKey", e.hardwareKey,
                REG_OPTION_VOLATILE);
        const std::string tree = std::string("Enum\\") + e.hardwareKey;
        SetText(HKEY_LOCAL_MACHINE, tree, "Mfg", "Zorvane");
        SetText(HKEY_LOCAL_MACHINE, tree, "DeviceDesc", "Lumora 3D");
        if (e.driver) {
            SetText(HKEY_LOCAL_MACHINE, tree, "Driver", e.driver);
        }
    }
    CardListEntry(list, "Alpha", "1A5E", "0107");
    CardListEntry(list, "Beta", "10DE", "0110");
    CardListEntry(list, "Gamma", "8086", "7190");
    CardListEntry(list, "Wide", "1A5E0", "0107"); // five characters: unusable
    SetText(HKEY_LOCAL_MACHINE, dynamic + "\\Stale", "Driver", "Display\\0000");

    WORD result = module.enumerate();
    Check(result == ZV_ENUM_DONE, "ZVEnumerateCard gave " + std::to_string(result) + ", not 1");
    Expect(Subkeys(dynamic), "Alpha Alpha(1) Gamma", "the dynamic card list");
    Expect(Text(dynamic + "\\Alpha", "Driver"), "Display\\0007", "Alpha's driver");
    Expect(Text(dynamic + "\\Alpha(1)", "Driver"), "Display\\0008", "Alpha(1)'s driver");
    // No display of the family's driver runs under Wine, and Gamma's device has no driver.
    Expect(Text(dynamic + "\\Alpha", "Display"), "(missing)", "Alpha's display");
    Expect(Text(dynamic + "\\Gamma", "Driver"), "(missing)", "Gamma's driver");

    // An empty card list: 3, and the dynamic list is gone.
    RemoveTree(HKEY_LOCAL_MACHINE, list);
    SetText(HKEY_LOCAL_MACHINE, list, "", "");
    result = module.enumerate();
    Check(result == ZV_ENUM_NO_CARD_LIST,
          "with an empty card list ZVEnumerateCard gave " + std::to_string(result) + ", not 3");
    Check(!KeyExists(HKEY_LOCAL_MACHINE, dynamic), "the dynamic list outlived an empty card list");

    for (const Entry& e : entries) {
        RemoveTree(HKEY_DYN_DATA, manager + "\\" + e.entry);
    }
    if (managerTop != nullptr) {
        RemoveTree(HKEY_DYN_DATA, managerTop);
    }
    RemoveTree(HKEY_LOCAL_MACHINE, treeTop);
    RemoveTree(HKEY_LOCAL_MACHINE, root);
}

bool HelperServiceExists() {
    SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT);
    if (manager == nullptr) {
        return false;
    }
    SC_HANDLE service = OpenServiceA(manager, "TZRPCI0", SERVICE_QUERY_STATUS);
    if (service != nullptr) {
        CloseServiceHandle(service);
    }
    CloseServiceHandle(manager);
    return service != nullptr;
}

// NT 5.0 without the PCI helper driver.
void RunNt(const Module& module) {
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExA(&version) || version.dwPlatformId != VER_PLATFORM_WIN32_NT ||
        version.dwMajorVersion != 5 || version.dwMinorVersion != 0) {
        Fail("the platform does not report NT 5.0");
        return;
    }
    const std::string root = "System\\CurrentControlSet\\Services\\lumora";
    const std::string enumKey = root + "\\CardEnum";
    const std::string dynamic = enumKey + "\\DynCardEnum";
    Expect(FetchedKey(module), enumKey, "the enumeration key");

    RemoveTree(HKEY_LOCAL_MACHINE, root);
    CardListEntry(enumKey + "\\CardList", "Alpha", "1A5E", "0107");
    WORD result = module.enumerate();
    Check(result == ZV_ENUM_DONE, "ZVEnumerateCard gave " + std::to_string(result) + ", not 1");
    Expect(Subkeys(dynamic), "", "the dynamic card list");
    Check(!HelperServiceExists(), "the helper's service was left behind");

    RemoveTree(HKEY_LOCAL_MACHINE, enumKey + "\\CardList");
    result = module.enumerate();
    Check(result == ZV_ENUM_NO_CARD_LIST,
          "without a card list ZVEnumerateCard gave " + std::to_string(result) + ", not 3");
    Check(!KeyExists(HKEY_LOCAL_MACHINE, dynamic), "the dynamic list outlived the card list");
    RemoveTree(HKEY_LOCAL_MACHINE, root);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 || (std::strcmp(argv[1], "9x") != 0 && std::strcmp(argv[1], "nt") != 0)) {
        std::printf("usage: card_enum_client 9x|nt <module path>\n");
        return 2;
    }
    HMODULE library = LoadLibraryA(argv[2]);
    if (library == nullptr) {
        Fail(std::string("cannot load ") + argv[2]);
        return 1;
    }
    Module module;
    module.enumerate = reinterpret_cast<EnumerateCard>(
        reinterpret_cast<void*>(GetProcAddress(library, "ZVEnumerateCard")));
    module.fetch = reinterpret_cast<FetchEnumerateKey>(
        reinterpret_cast<void*>(GetProcAddress(library, "ZVFetchEnumerateKey")));
    if (module.enumerate == nullptr || module.fetch == nullptr) {
        Fail("the module does not export ZVEnumerateCard and ZVFetchEnumerateKey");
    } else if (argv[1][0] == '9') {
        Run9x(module);
    } else {
        RunNt(module);
    }
    FreeLibrary(library);
    return g_failures == 0 ? 0 : 1;
}
