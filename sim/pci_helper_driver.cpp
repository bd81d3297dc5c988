#include "sim/pci_helper_driver.h"

#include <algorithm>
#include <cstring>

#include "sim/platform_errors.h"

namespace sim {

uint32_t PciHelperDriver::Answer(IoRequest& request) {
    request.returned = 0;
    uint32_t code = request.code;
    uint8_t* out = request.output;
    size_t outSize = request.outputSize;
    auto fault = faults_.find(code);
    if (fault != faults_.end()) {
        return fault->second;
    }
    if (code == kCountCode) {
        if (out == nullptr || outSize < sizeof(uint32_t)) {
            return error::kInsufficientBuffer;
        }
        uint32_t count = static_cast<uint32_t>(devices_.size());
        std::memcpy(out, &count, sizeof count);
        request.returned = sizeof count;
        if (afterCount_) {
            devices_ = std::move(*afterCount_);
            afterCount_.reset();
        }
        return 0;
    }
    if (code == kRecordsCode) {
        size_t fits = out == nullptr ? 0 : outSize / sizeof(PciHelperRecord);
        size_t count = std::min(fits, devices_.size());
        for (size_t k = 0; k < count; ++k) {
            const PciDevice& device = devices_[k];
            PciHelperRecord record{};
            record.bus = device.bus;
            record.slot = device.slot;
            record.function = device.function;
            record.vendorId = device.vendorId;
            record.deviceId = device.deviceId;
            record.classCode = device.classCode;
            record.revision = device.revision;
            std::memcpy(out + k * sizeof record, &record, sizeof record);
        }
        request.returned = static_cast<uint32_t>(count * sizeof(PciHelperRecord));
        return 0;
    }
    return error::kInvalidFunction;
}

} // namespace sim
