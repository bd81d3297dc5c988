#include "display/monitor_channel.h"

namespace {
constexpr BYTE kDefaultRefreshKind = 1;
} // namespace

CMonitorChannel::CMonitorChannel() : CAdjustableChannel(kUnitMonitor) {
    refreshRate_ = 0;
    refreshKind_ = kDefaultRefreshKind;
}
