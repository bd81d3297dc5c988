#include "display/display_mode.h"

#include <cstring>

DEVMODEA EmptyDisplayMode() {
    DEVMODEA mode;
    std::memset(&mode, 0, sizeof mode);
    mode.dmSize = kDisplayModeSize;
    return mode;
}
