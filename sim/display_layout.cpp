#include "sim/display_layout.h"

#include <cstring>

namespace sim {
namespace {

void SetRange(AdjustRecord& record, uint32_t item, int32_t value, int32_t minimum, int32_t maximum,
              int32_t step) {
    record.values[AdjustValueSlot(item)] = value;
    int range = AdjustRangeSlot(item);
    if (range >= 0) {
        record.ranges[range] = {minimum, maximum, step};
    }
}

} // namespace

std::vector<DisplayMode> DisplayLayout::DefaultModes() {
    std::vector<DisplayMode> modes;
    const struct {
        uint32_t width, height;
    } sizes[] = {{320, 200}, {640, 400}, {640, 480}, {800, 600}, {1024, 768}, {1280, 1024}};
    for (uint32_t depth : {8u, 16u, 32u}) {
        for (const auto& size : sizes) {
            for (int32_t rate : {60, 75}) {
                modes.push_back({size.width, size.height, depth, rate, false});
            }
        }
    }
    return modes;
}

AdapterRecord DisplayLayout::DefaultAdapter() {
    AdapterRecord record{};
    for (uint32_t i = 0; i < 14; ++i) {
        record.words[i] = 0x100 + i;
    }
    record.words[kBoardTypeWord] = 16;
    record.half88 = 0x0088;
    record.half90 = 0x0090;
    std::strcpy(record.biosText, "ZV BIOS 3.20.07");
    record.word460 = 0x460;
    record.word464 = 0x464;
    return record;
}

UnitLayout DisplayLayout::MonitorUnit() {
    UnitLayout unit;
    unit.capabilities.caps = kCapOnOff | kCapGamma | kCapPosition | kCapSize;
    unit.adjustItems = kAdjustGamma;
    SetRange(unit.adjust, kAdjustGamma, 100, 50, 300, 10);
    return unit;
}

UnitLayout DisplayLayout::TvUnit() {
    UnitLayout unit;
    unit.outputState = 0;
    // Switchable, gamma, brightness, contrast, saturation, hue, sharpness, flicker filter and
    // position; both signal forms, both scan modes and every TV system.
    unit.capabilities.caps = 0xFF | kCapPosition;
    unit.capabilities.features = 0x9;
    unit.capabilities.features2 = 0x3 | 0x3F0;
    unit.adjustItems = kAdjustAllItems;
    SetRange(unit.adjust, 0x1, 50, 0, 100, 1);
    SetRange(unit.adjust, 0x2, 50, 0, 100, 1);
    SetRange(unit.adjust, 0x4, 50, 0, 100, 1);
    SetRange(unit.adjust, 0x8, 0, -180, 180, 1);
    SetRange(unit.adjust, 0x10, 2, 0, 4, 1);
    SetRange(unit.adjust, 0x20, 1, 0, 3, 1);
    SetRange(unit.adjust, kAdjustGamma, 100, 50, 300, 10);
    SetRange(unit.adjust, 0x80, 1, 0, 0, 0);
    SetRange(unit.adjust, 0x100, 0, 0, 0, 0); // the system word: the first system (1041)
    unit.probeMaxWidth = 1024;
    unit.probeMaxHeight = 768;
    unit.tvFirst = 720;
    unit.tvSecond = 576;
    return unit;
}

UnitLayout DisplayLayout::FlatPanelUnit() {
    UnitLayout unit;
    unit.capabilities.caps = kCapOnOff | kCapGamma | kCapPosition;
    unit.capabilities.features2 = 0x3;
    unit.adjustItems = kAdjustGamma;
    SetRange(unit.adjust, kAdjustGamma, 100, 50, 300, 10);
    unit.probeMaxWidth = 1280;
    unit.probeMaxHeight = 1024;
    return unit;
}

} // namespace sim
