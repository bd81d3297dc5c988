// The kinds of device a card holds, in the order ReadHardware looks for them: monitor, TV out,
// flat panel, video in. Each kind names its class, the ReadHardware flags that ask for it and
// how to make one.
#pragma once

#include <optional>
#include <span>

#include "platform/win32.h"

struct DeviceKind {
    const CLSID* classId;
    // ReadHardware looks for the kind when its flags are 0 or share a bit with these.
    DWORD selectFlags;
    // A new device (count 0) as its primary interface, without a display number (Load) or for
    // the card's display number (ReadHardware); null when none could be made.
    IUnknown* (*make)();
    IUnknown* (*makeFor)(WORD displayNumber);
};

std::span<const DeviceKind> DeviceKinds();
// The kind of a class id, or null for a class a card does not hold.
const DeviceKind* FindDeviceKind(REFCLSID classId);
// A new device of the class (count 0) as a card makes it from a store: for the display a stored
// card names, or without a display number when none is named; null for a class a card does not
// hold, or when none could be made.
IUnknown* MakeStoredDevice(REFCLSID classId, std::optional<WORD> displayNumber);
