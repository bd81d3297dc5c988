// The display mode record handed to the display-settings service.
#pragma once

#include "platform/win32.h"

// The size the system gives the display mode record: the record without its panning fields.
constexpr WORD kDisplayModeSize = 148;
static_assert(sizeof(DEVMODEA) >= kDisplayModeSize);

// A display mode record with every field 0 and its size field set.
DEVMODEA EmptyDisplayMode();
