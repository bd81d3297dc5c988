// The PCI helper driver of the NT line ("tzrpci.sys"). The machine carries it when its image
// is on the drive (Machine::PciHelperImage). While a kernel-driver service with that image runs,
// its device "\\.\TZRPCI0" opens and answers two I/O controls: 0x222004 with the number of the
// machine's PCI devices (4 bytes) and 0x222008 with one 52-byte record per device, as many whole
// records as the output buffer holds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "sim/device_table.h"
#include "sim/pci_device.h"

namespace sim {

// The driver's device record: the system reads the vendor id at 12 and the device id at 16.
struct PciHelperRecord {
    uint32_t bus;
    uint32_t slot;
    uint32_t function;
    uint32_t vendorId;
    uint32_t deviceId;
    uint32_t classCode;
    uint32_t revision;
    uint32_t reserved[6];
};
static_assert(sizeof(PciHelperRecord) == 52);
static_assert(offsetof(PciHelperRecord, vendorId) == 12);
static_assert(offsetof(PciHelperRecord, deviceId) == 16);

class PciHelperDriver {
public:
    static constexpr uint32_t kCountCode = 0x222004;
    static constexpr uint32_t kRecordsCode = 0x222008;
    static constexpr const char* kDeviceName = "TZRPCI0";
    static constexpr const char* kImageName = "tzrpci.sys";

    // The machine's PCI devices, in bus order.
    std::vector<PciDevice>& Devices() { return devices_; }

    // The device's I/O-control handler.
    uint32_t Answer(IoRequest& request);

    // Fault injection: the request with this code fails with the error code.
    void FailRequest(uint32_t code, uint32_t error) { faults_[code] = error; }
    // Devices come and go between the two requests: once the next count has been answered,
    // the machine's devices become these.
    void ChangeDevicesAfterCount(std::vector<PciDevice> devices) {
        afterCount_ = std::move(devices);
    }

private:
    std::vector<PciDevice> devices_;
    std::map<uint32_t, uint32_t> faults_;
    std::optional<std::vector<PciDevice>> afterCount_;
};

} // namespace sim
