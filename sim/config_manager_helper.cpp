#include "sim/config_manager_helper.h"

#include <cstring>

#include "sim/platform_errors.h"

namespace sim {

uint32_t ConfigManagerHelper::Answer(IoRequest& request) const {
    request.returned = 0;
    if (request.code != kConfigCode) {
        return error::kInvalidFunction;
    }
    if (request.input == nullptr || request.inputSize < sizeof(uint32_t)) {
        return error::kInvalidParameter;
    }
    if (request.output == nullptr || request.outputSize < kRecordSize) {
        return error::kInsufficientBuffer;
    }
    uint32_t value = 0;
    std::memcpy(&value, request.input, sizeof value);
    auto found = records_.find(value);
    if (found == records_.end()) {
        return error::kGenFailure; // the configuration manager knows no such device
    }
    std::memcpy(request.output, found->second.data(), kRecordSize);
    request.returned = kRecordSize;
    return 0;
}

} // namespace sim
