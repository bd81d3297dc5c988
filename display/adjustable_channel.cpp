#include "display/adjustable_channel.h"

#include <cstdint>
#include <cstring>

#include "display/display_mode.h"
#include "display/escape_routines.h"

namespace {

// Adds the offsets to the record's pair of fields (sign 1) or takes them off again (sign -1).
void Offset(GeometryRecord& record, LONG GeometryRecord::*first, LONG GeometryRecord::*second,
            LONG d1, LONG d2, LONG sign) {
    if (d1 != 0) {
        record.*first += sign * d1;
    }
    if (d2 != 0) {
        record.*second += sign * d2;
    }
}

} // namespace

const CAdjustableChannel::GeometryItem CAdjustableChannel::kPosition = {
    kGeometryPosition, kGeometryTestPosition, &GeometryRecord::x, &GeometryRecord::y};
const CAdjustableChannel::GeometryItem CAdjustableChannel::kSize = {
    kGeometrySize, kGeometryTestSize, &GeometryRecord::width, &GeometryRecord::height};

CAdjustableChannel::CAdjustableChannel(WORD deviceUnit) : deviceUnit_(deviceUnit) {
    std::memset(&adjust_, 0, sizeof adjust_);
}

WORD CAdjustableChannel::Open(LPCSTR displayName) {
    WORD status = OpenUnit(displayName, deviceUnit_);
    if (status != kChannelOpen) {
        return status;
    }
    if (!ReadGamma()) {
        return kChannelFailed;
    }
    return (outputState_ & kOutputActive) != 0 ? kChannelOpen : kChannelInactive;
}

bool CAdjustableChannel::SetRefreshRate(LONG rate, bool apply) {
    LONG requested = rate < -1 ? -rate : rate;
    ModeTestRecord mode{};
    mode.colourDepth = colourDepth_;
    mode.width = width_;
    mode.height = height_;
    mode.refreshRate = requested;
    LONG driverRate = 0;
    if (ModeTest(dc_.Get(), unit_, mode, false, &driverRate) != 0) {
        return false;
    }
    if (!apply) {
        return true;
    }
    DEVMODEA display = EmptyDisplayMode();
    display.dmFields = DM_DISPLAYFREQUENCY;
    display.dmDisplayFrequency = static_cast<DWORD>(driverRate);
    if (ChangeMode(&display, 0) != DISP_CHANGE_SUCCESSFUL) {
        return false;
    }
    LONG committedRate = 0;
    if (ModeTest(dc_.Get(), unit_, mode, true, &committedRate) != 0) {
        return false;
    }
    return RefreshMode() == 0;
}

DWORD CAdjustableChannel::ReadGeometry(const GeometryItem& item, LONG* v1, LONG* v2) {
    GeometryRecord record{};
    record.item = item.read;
    DWORD status = GeometryIo(dc_.Get(), unit_, kEscRead, &record);
    if (status == 0) {
        *v1 = record.*item.first;
        *v2 = record.*item.second;
    }
    return status;
}

DWORD CAdjustableChannel::ChangeGeometry(const GeometryItem& item, LONG d1, LONG d2, bool commit) {
    GeometryRecord record{};
    record.item = item.read;
    DWORD status = GeometryIo(dc_.Get(), unit_, kEscRead, &record);
    if (status != 0) {
        return status;
    }
    Offset(record, item.first, item.second, d1, d2, 1);
    record.item = item.read;
    status = GeometryIo(dc_.Get(), unit_, commit ? kEscCommit : kEscWrite, &record);
    if (status != 0) {
        // Refused: put the previous values back, uncommitted.
        Offset(record, item.first, item.second, d1, d2, -1);
        GeometryIo(dc_.Get(), unit_, kEscWrite, &record);
        return status;
    }
    return 0;
}

DWORD CAdjustableChannel::TestGeometry(const GeometryItem& item, LONG d1, LONG d2) {
    GeometryRecord record{};
    record.item = item.read;
    DWORD status = GeometryIo(dc_.Get(), unit_, kEscRead, &record);
    if (status != 0) {
        return status;
    }
    record.item = item.test;
    Offset(record, item.first, item.second, d1, d2, 1);
    status = GeometryIo(dc_.Get(), unit_, kEscRead, &record);
    Offset(record, item.first, item.second, d1, d2, -1);
    record.item = item.test;
    GeometryIo(dc_.Get(), unit_, kEscRead, &record);
    return status;
}

DWORD CAdjustableChannel::MovePosition(LONG dx, LONG dy, bool commit) {
    return ChangeGeometry(kPosition, dx, dy, commit);
}

DWORD CAdjustableChannel::ResizePicture(LONG dwidth, LONG dheight, bool commit) {
    return ChangeGeometry(kSize, dwidth, dheight, commit);
}

DWORD CAdjustableChannel::TestMove(LONG dx, LONG dy) {
    return TestGeometry(kPosition, dx, dy);
}

DWORD CAdjustableChannel::TestResize(LONG dwidth, LONG dheight) {
    return TestGeometry(kSize, dwidth, dheight);
}

DWORD CAdjustableChannel::ReadPosition(LONG* x, LONG* y) {
    return ReadGeometry(kPosition, x, y);
}

DWORD CAdjustableChannel::ReadSize(LONG* width, LONG* height) {
    return ReadGeometry(kSize, width, height);
}

DWORD CAdjustableChannel::PositionCommand(bool second) {
    GeometryRecord record{};
    record.item = second ? kGeometryCommandSecond : kGeometryCommandFirst;
    return GeometryIo(dc_.Get(), unit_, kEscWrite, &record);
}

bool CAdjustableChannel::ReadGamma() {
    adjust_.mask = kAdjustGamma;
    return AdjustIo(dc_.Get(), unit_, kEscRead, &adjust_) == 0;
}

bool CAdjustableChannel::SetGamma(LONG value, bool apply) {
    if (!ReadGamma()) {
        return false;
    }
    // In 64 bits, so that no range the driver reports can overflow the check. A step of 0 has
    // only the minimum on its grid.
    const AdjustRange& range = adjust_.gammaRange;
    int64_t offset = int64_t{value} - range.minimum;
    bool onGrid = range.step == 0 ? offset == 0 : offset % range.step == 0;
    if (value < range.minimum || value > range.maximum || !onGrid) {
        return false;
    }
    adjust_.gamma = value;
    adjust_.mask = kAdjustGamma;
    return AdjustIo(dc_.Get(), unit_, apply ? kEscCommit : kEscWrite, &adjust_) == 0;
}

void CAdjustableChannel::GetGammaRangeValue(int index, LONG* value) {
    if (!ReadGamma()) {
        return;
    }
    const AdjustRange& range = adjust_.gammaRange;
    *value = index == 0 ? range.minimum : index == 1 ? range.maximum : range.step;
}
