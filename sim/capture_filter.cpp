#include "sim/capture_filter.h"

namespace sim {

int32_t CaptureFilter::Fault(CaptureCall call) const {
    auto found = faults.find(call);
    return found == faults.end() ? 0 : found->second;
}

CaptureFilter CaptureFilter::Capture(const std::string& name, uint32_t identity) {
    CaptureFilter filter;
    filter.friendlyName = name;
    filter.crossbar = true;
    filter.procAmp = true;
    filter.decoder = true;
    filter.propertySet = true;
    // Brightness 0, contrast 1, hue 2, saturation 3.
    filter.procAmpSettings[0] = {0, 255, 1, 128, 2, 128, 2};
    filter.procAmpSettings[1] = {0, 511, 1, 256, 2, 256, 2};
    filter.procAmpSettings[2] = {-128, 127, 1, 0, 2, 0, 2};
    filter.procAmpSettings[3] = {0, 511, 2, 256, 2, 256, 2};
    filter.availableStandards = 0x10 | 0x20 | 0x40 | 0x100 | 0x1;
    filter.standard = 0x10;
    filter.identity = identity;
    return filter;
}

CaptureFilter CaptureFilter::Crossbar(const std::string& name) {
    CaptureFilter filter;
    filter.friendlyName = name;
    filter.crossbar = true;
    return filter;
}

} // namespace sim
