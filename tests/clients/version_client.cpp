// Reads the built module's version resource as setup programs do, through the platform's
// version service: every string table of the resource carries "ResourceVersion" =
// "Base3.2Res1", and the module's ZVGetResourceVersion answers the same text.
//
//   version_client <module path>
//
// Prints one line per failed check and exits with 1 if any failed.
#include <cstdio>
#include <string>
#include <vector>

#include "include/tzrapi.h"
#include "platform/win32.h"

namespace {

const char kResourceVersion[] = "Base3.2Res1";

int g_failures = 0;

void Fail(const std::string& what) {
    std::printf("FAIL: %s\n", what.c_str());
    ++g_failures;
}

void CheckResource(const std::string& path) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    if (size == 0) {
        Fail(path + " has no version resource");
        return;
    }
    std::vector<char> info(size);
    if (!GetFileVersionInfoA(path.c_str(), 0, size, info.data())) {
        Fail("GetFileVersionInfoA failed on " + path);
        return;
    }
    struct Translation {
        WORD language;
        WORD codePage;
    };
    Translation* translations = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(info.data(), "\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translations), &length) ||
        length < sizeof(Translation)) {
        Fail("the version resource lists no translation");
        return;
    }
    for (UINT i = 0; i < length / sizeof(Translation); ++i) {
        char query[64];
        std::snprintf(query, sizeof query, "\\StringFileInfo\\%04x%04x\\ResourceVersion",
                      translations[i].language, translations[i].codePage);
        char* text = nullptr;
        UINT textLength = 0;
        if (!VerQueryValueA(info.data(), query, reinterpret_cast<void**>(&text), &textLength) ||
            text == nullptr) {
            Fail(std::string("no ") + query);
        } else if (std::string(text) != kResourceVersion) {
            Fail(std::string(query) + " is \"" + text + "\", expected \"" + kResourceVersion +
                 "\"");
        }
    }
}

void CheckExport(const std::string& path) {
    HMODULE module = LoadLibraryA(path.c_str());
    if (module == nullptr) {
        Fail("LoadLibrary of " + path + " failed");
        return;
    }
    auto getResourceVersion = reinterpret_cast<decltype(&ZVGetResourceVersion)>(
        reinterpret_cast<void*>(GetProcAddress(module, "ZVGetResourceVersion")));
    if (getResourceVersion == nullptr) {
        Fail("the module does not export ZVGetResourceVersion");
    } else {
        char buffer[32] = {};
        if (std::string(getResourceVersion(buffer, sizeof buffer)) != kResourceVersion) {
            Fail(std::string("ZVGetResourceVersion answers \"") + buffer + "\"");
        }
    }
    FreeLibrary(module);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::printf("usage: version_client <module path>\n");
        return 2;
    }
    char full[MAX_PATH + 1] = {};
    GetFullPathNameA(argv[1], sizeof full, full, nullptr);
    CheckResource(full);
    CheckExport(full);
    std::printf("%d failed check(s)\n", g_failures);
    return g_failures == 0 ? 0 : 1;
}
