#include "sim/config_manager_helper.h"

#include <cstring>

namespace sim {
namespace {

constexpr uint32_t kInvalidFunction = 1;
constexpr uint32_t kGenFailure = 31;
constexpr uint32_t kInvalidParameter = 87;
constexpr uint32_t kInsufficientBuffer = 122;

} // namespace

uint32_t ConfigManagerHelper::Answer(IoRequest& request) const {
    request.returned = 0;
    if (request.code != kConfigCode) {
        return kInvalidFunction;
    }
    if (request.input == nullptr || request.inputSize < sizeof(uint32_t)) {
        return kInvalidParameter;
    }
    if (request.output == nullptr || request.outputSize < kRecordSize) {
        return kInsufficientBuffer;
    }
    uint32_t value = 0;
    std::memcpy(&value, request.input, sizeof value);
    auto found = records_.find(value);
    if (found == records_.end()) {
        return kGenFailure; // the configuration manager knows no such device
    }
    std::memcpy(request.output, found->second.data(), kRecordSize);
    request.returned = kRecordSize;
    return 0;
}

} // namespace sim
