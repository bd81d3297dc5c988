#include "display/detection_names.h"

#include <cstring>

#include "foundation/platform_probes.h"

namespace {

// Copies a probe's name (from its shared buffer) into a field of its own; a name too long for
// the field is left empty.
template <size_t N> void CopyName(char (&field)[N], LPCSTR name) {
    size_t length = name != nullptr ? std::strlen(name) : N;
    if (length < N) {
        std::memcpy(field, name, length + 1);
    }
}

} // namespace

CDetectionNames::CDetectionNames(bool hasDisplayNumber, WORD displayNumber, bool opensDefault) {
    if (hasDisplayNumber) {
        opens_ = true;
        CopyName(name_, DisplayDeviceName(displayNumber, 0));
        CopyName(fallback_, DisplayDeviceName(displayNumber, -1));
    } else if (opensDefault) {
        opens_ = true;
        CopyName(name_, "Display");
    }
}
