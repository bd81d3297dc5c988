// Host tests only: lays out the 9x configuration manager's view of display adapters and the
// card's virtual device driver on a simulated machine.
#pragma once

#include <cstring>
#include <string>

#include "foundation/card_vxd_channel.h"
#include "sim/device_table.h"
#include "sim/machine_builder.h"

namespace tests {

// The display driver's key that the devices below answer.
inline const std::string kCardDriverKey =
    "System\\CurrentControlSet\\Services\\Class\\Display\\0001";

inline const std::string kEnum = "HKEY_DYN_DATA\\Config Manager\\Enum\\";
inline const std::string kClass =
    "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\Class\\";

struct Adapter {
    std::string entry;
    uint32_t problem = 0;
    std::string deviceClass = "Display";
    std::string driver; // "Display\000n"
    bool hasDefault = true;
    std::string mfg;     // empty: no value
    std::string cardvdd; // empty: no value
};

// A configuration-manager entry with its hardware key and its driver's class key.
inline void Lay(sim::MachineBuilder& builder, const Adapter& a) {
    std::string hardware = "PCI\\" + a.entry;
    builder.Number(kEnum + a.entry, "Problem", a.problem)
        .String(kEnum + a.entry, "HardWareKey", hardware)
        .String("HKEY_LOCAL_MACHINE\\Enum\\" + hardware, "Class", a.deviceClass)
        .String("HKEY_LOCAL_MACHINE\\Enum\\" + hardware, "Driver", a.driver);
    if (a.hasDefault) {
        builder.Key(kClass + a.driver + "\\Default");
        if (!a.mfg.empty()) {
            builder.String(kClass + a.driver + "\\Default", "Mfg", a.mfg);
        }
        if (!a.cardvdd.empty()) {
            builder.String(kClass + a.driver + "\\Default", "cardvdd", a.cardvdd);
        }
    }
}

// A device that answers the driver key path.
inline sim::IoHandler KeyPathDevice(const std::string& path) {
    return [path](sim::IoRequest& request) -> uint32_t {
        if (request.code != kIoctlDriverKeyPath || request.outputSize < 128) {
            return ERROR_INVALID_PARAMETER;
        }
        std::memset(request.output, 0, request.outputSize);
        std::memcpy(request.output, path.c_str(), path.size() + 1);
        request.returned = 128;
        return 0;
    };
}

// One adapter of the card's maker with its virtual device driver answering kCardDriverKey,
// whose "DriverDesc" is the description.
inline void LayCardVxd(sim::MachineBuilder& builder, const std::string& description) {
    Lay(builder, {"A0", 0, "Display", "Display\\0001", true, "Lumora", "LUMVDD.VXD"});
    builder.Device("LUMVDD.VXD", KeyPathDevice(kCardDriverKey))
        .String("HKEY_LOCAL_MACHINE\\" + kCardDriverKey, "DriverDesc", description);
}

} // namespace tests
