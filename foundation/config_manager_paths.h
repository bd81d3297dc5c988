// Where the 9x configuration manager keeps its devices: the list of devices present below
// HKEY_DYN_DATA, each entry naming by its "HardWareKey" the device's key in the device tree
// below HKEY_LOCAL_MACHINE.
#pragma once

#include <string>

#include "platform/win32.h"

// The configuration manager's list of present devices, below HKEY_DYN_DATA.
inline constexpr char kConfigManagerDevices[] = "Config Manager\\Enum";

// "Enum\<hardware key>", the device's key in the device tree below HKEY_LOCAL_MACHINE.
inline std::string DeviceTreePath(LPCSTR hardwareKey) {
    return std::string("Enum\\") + hardwareKey;
}
