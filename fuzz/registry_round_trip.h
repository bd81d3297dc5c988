// The oracle of the registry fuzz targets: a store that took a text saves, and its export
// imports back into a fresh store that exports the same text.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "fuzz/fuzz_support.h"
#include "sim/registry_store.h"

namespace fuzz {

// A folder for the targets' files, made below FastTemporaryFolder().
inline const std::string& ScratchFolder() {
    // Made once and never destroyed, so that the clean-up at exit still finds it.
    static const std::string* folder = [] {
        auto* made = new std::string(FastTemporaryFolder() + "/tzr-fuzz-XXXXXX");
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
