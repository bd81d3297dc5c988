// REGEDIT4 import: any text either is refused or gives a store that saves and whose export
// imports back to the same export.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/registry_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sim::RegistryStore store;
    std::string error;
    if (store.ImportText(std::string_view(reinterpret_cast<const char*>(data), size), &error)) {
        fuzz::CheckRoundTrip(store);
    } else if (error.rfind("line ", 0) != 0) {
        fuzz::Fail("a refusal names no line", error);
    }
    return 0;
}
