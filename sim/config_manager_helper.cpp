#include "sim/config_manager_helper.h"

#include <cstring>

namespace sim {
namespace {

constexpr uint32_t kInvalidFunction = 1;
constexpr uint32_t kGenFailure = 31;
constexpr uint32_t kInvalidParameter = 87;
constexpr uint32_t kInsufficientBuffer = 122;

} // namespace

uint32_t ConfigManagerHelper::IoControl(uint32_t code, const void* in, size_t inSize, void* out,
                                        size_t outSize, size_t* returned) const {
    *returned = 0;
    if (code != kConfigCode) {
        return kInvalidFunction;
    }
    if (in == nullptr || inSize < sizeof(uint32_t)) {
        return kInvalidParameter;
    }
    if (out == nullptr || outSize < kRecordSize) {
        return kInsufficientBuffer;
    }
    uint32_t value = 0;
    std::memcpy(&value, in, sizeof value);
    auto found = records_.find(value);
    if (found == records_.end()) {
        return kGenFailure; // the configuration manager knows no such device
    }
    std::memcpy(out, found->second.data(), kRecordSize);
    *returned = kRecordSize;
    return 0;
}

} // namespace sim
