#include "tvvideo/unit_names.h"

#include <cstring>

#include "foundation/platform_probes.h"

namespace {

// Copies a name out of the probe's shared buffer; one too long for the field is left empty.
template <size_t N> void CopyName(char (&field)[N], LPCSTR name) {
    size_t length = std::strlen(name);
    if (length < N) {
        std::memcpy(field, name, length + 1);
    }
}

} // namespace

CUnitNames::CUnitNames(bool hasDisplayNumber, WORD displayNumber, int unit, bool opensDefault) {
    if (hasDisplayNumber) {
        CopyName(name_, DisplayDeviceName(displayNumber, unit));
        CopyName(fallback_, DisplayDeviceName(displayNumber, -1));
    } else if (opensDefault) {
        CopyName(name_, "Display");
    }
}
