// Registry file load: any file either is refused and leaves the store as it was, or replaces
// the store by one that saves and whose export imports back to the same export.
#include <cstddef>
#include <cstdint>
#include <fstream>

#include "fuzz/registry_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = fuzz::ScratchFolder() + "/input.reg";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    sim::RegistryStore store;
    store.SetString("HKEY_CURRENT_USER\\Before", "Value", "kept");
    std::string before = store.ExportText();
    std::string error;
    if (store.LoadFile(path, &error)) {
        fuzz::CheckRoundTrip(store);
    } else if (store.ExportText() != before) {
        fuzz::Fail("a refused file changed the store", error);
    }
    return 0;
}
