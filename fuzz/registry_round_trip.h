// The oracle of the registry fuzz targets: a store that took a text saves, and its export
// imports back into a fresh store that exports the same text.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "sim/registry_store.h"

namespace fuzz {

// A folder for the targets' files; tmpfs where there is one, so the save's flush costs little.
inline const std::string& ScratchFolder() {
    // Made once and never destroyed, so that the clean-up at exit still finds it.
    static const std::string* folder = [] {
        std::string base = std::filesystem::exists("/dev/shm")
                               ? std::string("/dev/shm")
                               : std::filesystem::temp_directory_path().string();
        auto* made = new std::string(base + "/tzr-fuzz-XXXXXX");
        if (mkdtemp(made->data()) == nullptr) {
            std::abort();
        }
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*folder, ignored);
        });
        return made;
    }();
    return *folder;
}

inline void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
    std::abort();
}

inline void CheckRoundTrip(sim::RegistryStore& store) {
    std::string text = store.ExportText();
    std::string error;
    if (!store.SaveFile(ScratchFolder() + "/saved.reg", &error)) {
        Fail("a store that loaded does not save", error);
    }
    sim::RegistryStore copy;
    if (!copy.ImportText(text, &error)) {
        Fail("the export does not import back", error + "\n" + text);
    }
    if (copy.ExportText() != text) {
        Fail("the export imports back to another store", text + "\n----\n" + copy.ExportText());
    }
    sim::RegistryStore loaded;
    if (!loaded.LoadFile(ScratchFolder() + "/saved.reg", &error) || loaded.ExportText() != text) {
        Fail("the saved file does not load back to the same store", error);
    }
}

} // namespace fuzz
