// The display names a TV out or video in detects on: with a display number, the name of one of
// the display's units and the display's own name to fall back on when the driver does not know
// the first; without one, "Display" or no name at all.
#pragma once

#include "platform/win32.h"

class CUnitNames {
public:
    // With a display number: the unit's name and the display's own. Without one: "Display" when
    // opensDefault is set, else no name.
    CUnitNames(bool hasDisplayNumber, WORD displayNumber, int unit, bool opensDefault);

    // Null when nothing is to be opened.
    const char* Name() const { return name_[0] != '\0' ? name_ : nullptr; }
    // Null when there is no name to fall back on.
    const char* Fallback() const { return fallback_[0] != '\0' ? fallback_ : nullptr; }

private:
    static constexpr size_t kNameField = 32;
    char name_[kNameField] = {};
    char fallback_[kNameField] = {};
};
