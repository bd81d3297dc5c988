// The channel of the TV output (unit 2): the adjustment record with all nine items, which every
// read replaces with the driver's answer and every write sends after changing the items
// concerned; the picture position and the validated gamma of the adjustable channel.
#pragma once

#include "display/adjustable_channel.h"

// Adjustment items of the TV unit.
constexpr DWORD kTvBrightness = 0x1;
constexpr DWORD kTvContrast = 0x2;
constexpr DWORD kTvSaturation = 0x4;
constexpr DWORD kTvHue = 0x8;
constexpr DWORD kTvSharpness = 0x10;
constexpr DWORD kTvFlickerFilter = 0x20;
constexpr DWORD kTvGamma = kAdjustGamma;
constexpr DWORD kTvSignal = 0x80;
constexpr DWORD kTvSystem = 0x100; // the system word: system in bits 0-29, scan mode in bit 31
constexpr DWORD kTvAllItems = 0x1FF;

// The scan-mode bit of the system word, and the two bits a system write keeps.
constexpr DWORD kTvScanBit = 0x80000000;
constexpr DWORD kTvSystemKeptBits = 0xC0000000;

class CTvChannel : public CAdjustableChannel {
public:
    CTvChannel();

    // Opens the TV output: the driver's records, the output-state word, the capability block,
    // the cached mode and the whole adjustment record.
    WORD Open(LPCSTR displayName) override;

    // Reads the record for one item; true on status 0 (the record then holds the answer).
    bool ReadItem(DWORD item);
    // The item's value, or its range part (0 minimum, 1 maximum, other step), in the record as
    // last received; 0 for an item without one.
    LONG ItemValue(DWORD item) const;
    LONG ItemRange(DWORD item, int part) const;
    // Sets the item's value in the record and sends it with the commit flag; true on status 0.
    bool WriteItem(DWORD item, LONG value);
    // The system word with a new system (bits 30 and 31 as last received), or a new scan bit
    // (bits 0 to 30 as last received), written with commit.
    bool WriteSystem(DWORD system);
    bool WriteScanMode(DWORD scanMode);

    using CAdjustableChannel::PositionCommand;
};
