#include "display/detection_names.h"

#include <cstring>

#include "foundation/platform_probes.h"

CDetectionNames::CDetectionNames(bool hasDisplayNumber, WORD displayNumber, int unit,
                                 bool opensDefault) {
    if (hasDisplayNumber) {
        // A name too long for its field is left empty.
        FormatDisplayDeviceName(displayNumber, unit, name_, sizeof name_);
        FormatDisplayDeviceName(displayNumber, -1, fallback_, sizeof fallback_);
    } else if (opensDefault) {
        static const char kDefault[] = "Display";
        static_assert(sizeof kDefault <= kNameField);
        std::memcpy(name_, kDefault, sizeof kDefault);
    }
}
