#include "tvvideo/tv_channel.h"

#include "display/escape_routines.h"

namespace {

// Where an item keeps its value and its range in the adjustment record.
struct ItemFields {
    DWORD item;
    LONG AdjustmentRecord::*value;
    AdjustRange AdjustmentRecord::*range; // null for signal and the system word
};

constexpr ItemFields kItems[] = {
    {kTvBrightness, &AdjustmentRecord::value1, &AdjustmentRecord::range1},
    {kTvContrast, &AdjustmentRecord::value2, &AdjustmentRecord::range2},
    {kTvSaturation, &AdjustmentRecord::value4, &AdjustmentRecord::range4},
    {kTvHue, &AdjustmentRecord::value8, &AdjustmentRecord::range8},
    {kTvSharpness, &AdjustmentRecord::value10, &AdjustmentRecord::range10},
    {kTvFlickerFilter, &AdjustmentRecord::value20, &AdjustmentRecord::range20},
    {kTvGamma, &AdjustmentRecord::gamma, &AdjustmentRecord::gammaRange},
    {kTvSignal, &AdjustmentRecord::value80, nullptr},
    {kTvSystem, &AdjustmentRecord::value100, nullptr},
};

const ItemFields* FieldsOf(DWORD item) {
    for (const ItemFields& fields : kItems) {
        if (fields.item == item) {
            return &fields;
        }
    }
    return nullptr;
}

} // namespace

CTvChannel::CTvChannel() : CAdjustableChannel(kUnitTv) {}

WORD CTvChannel::Open(LPCSTR displayName) {
    WORD status = OpenUnit(displayName, kUnitTv);
    if (status != kChannelOpen) {
        return status;
    }
    if (RefreshMode() != 0) {
        return kChannelFailed;
    }
    adjust_.mask = kTvAllItems;
    AdjustIo(dc_.Get(), unit_, kEscRead, &adjust_);
    return (outputState_ & kOutputActive) != 0 ? kChannelOpen : kChannelInactive;
}

bool CTvChannel::ReadItem(DWORD item) {
    adjust_.mask = item;
    return AdjustIo(dc_.Get(), unit_, kEscRead, &adjust_) == 0;
}

LONG CTvChannel::ItemValue(DWORD item) const {
    const ItemFields* fields = FieldsOf(item);
    return fields != nullptr ? adjust_.*fields->value : 0;
}

LONG CTvChannel::ItemRange(DWORD item, int part) const {
    const ItemFields* fields = FieldsOf(item);
    if (fields == nullptr || fields->range == nullptr) {
        return 0;
    }
    const AdjustRange& range = adjust_.*fields->range;
    return part == 0 ? range.minimum : part == 1 ? range.maximum : range.step;
}

bool CTvChannel::WriteItem(DWORD item, LONG value) {
    const ItemFields* fields = FieldsOf(item);
    if (fields == nullptr) {
        return false;
    }
    adjust_.*fields->value = value;
    adjust_.mask = item;
    return AdjustIo(dc_.Get(), unit_, kEscCommit, &adjust_) == 0;
}

bool CTvChannel::WriteSystem(DWORD system) {
    DWORD word = static_cast<DWORD>(adjust_.value100);
    word = (system & ~kTvSystemKeptBits) | (word & kTvSystemKeptBits);
    return WriteItem(kTvSystem, static_cast<LONG>(word));
}

bool CTvChannel::WriteScanMode(DWORD scanMode) {
    DWORD word = static_cast<DWORD>(adjust_.value100);
    word = (word & ~kTvScanBit) | (scanMode & kTvScanBit);
    return WriteItem(kTvSystem, static_cast<LONG>(word));
}
