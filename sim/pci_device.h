// One PCI function of the simulated machine, as the machine's PCI bus holds it.
#pragma once

#include <cstdint>

namespace sim {

struct PciDevice {
    uint32_t vendorId = 0;
    uint32_t deviceId = 0;
    uint32_t bus = 0;
    uint32_t slot = 0;
    uint32_t function = 0;
    uint32_t classCode = 0x030000; // display controller
    uint32_t revision = 0;
};

} // namespace sim
