// The display names a monitor or flat panel detects on: with a display number, the name of the
// display's unit 0 and, when the driver does not know it, the display's own name; without one,
// "Display" on the platforms that open it by default and no open at all on the others.
#pragma once

#include "platform/win32.h"

class CDetectionNames {
public:
    // opensDefault: whether the platform opens "Display" for a device without a display number.
    CDetectionNames(bool hasDisplayNumber, WORD displayNumber, bool opensDefault);

    // Null when nothing is opened: the detection status is then 1.
    const char* Name() const { return opens_ ? name_ : nullptr; }
    // Null when there is no name to fall back on.
    const char* Fallback() const { return fallback_[0] != '\0' ? fallback_ : nullptr; }

private:
    static constexpr size_t kNameField = 32;
    bool opens_ = false;
    char name_[kNameField] = {};
    char fallback_[kNameField] = {};
};
