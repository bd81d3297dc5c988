// The display names a device detects on: with a display number, the name of one of the display's
// units (0 for the monitor, flat panel and video in, 1 for the TV out) and, when the driver does
// not know it, the display's own name; without one, "Display" on the platforms that open it by
// default and no open at all on the others.
#pragma once

#include "platform/win32.h"

class CDetectionNames {
public:
    // opensDefault: whether the platform opens "Display" for a device without a display number.
    CDetectionNames(bool hasDisplayNumber, WORD displayNumber, int unit, bool opensDefault);

    // Null when nothing is opened: the detection status is then 1.
    const char* Name() const { return name_[0] != '\0' ? name_ : nullptr; }
    // Null when there is no name to fall back on.
    const char* Fallback() const { return fallback_[0] != '\0' ? fallback_ : nullptr; }

private:
    static constexpr size_t kNameField = 32;
    char name_[kNameField] = {};
    char fallback_[kNameField] = {};
};
