// The records the simulated display driver exchanges through its private escape, laid out as the
// driver contract fixes them. The simulated machine keeps its own plain copies of these layouts;
// each size and offset is pinned here.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sim {

// The private escape number and the size of every record sent through it.
constexpr int kDriverEscape = 0x8000;
constexpr uint32_t kEscapeRecordSize = 488;
constexpr uint32_t kPayloadSize = 468;

// Function codes of the escape record.
enum EscapeFunction : uint32_t {
    kEscDriverInfo = 2,
    kEscIdentity = 3,
    kEscAdapterRecord = 4,
    kEscCapabilities = 5,
    kEscOutputState = 11,
    kEscModeTest = 12,
    kEscVideoValue = 14,
    kEscGeometry = 17,
    kEscRegistryWrite = 24,
    kEscTvCommand = 25,
    kEscAdjust = 26,
    kEscGlobalValue = 27,
    kEscModeProbe = 28,
    kEscLcdControl = 29,
};

// Units of the escape record.
constexpr uint32_t kUnitAdapter = 0;
constexpr uint32_t kUnitMonitor = 1;
constexpr uint32_t kUnitTv = 2;
constexpr uint32_t kUnitFlatPanel = 4;

// Flag words of the escape record.
constexpr uint32_t kFlagRead = 0x1;
constexpr uint32_t kFlagCommit = 0x40000000;

struct EscapeRecord {
    uint32_t function;
    uint32_t size;
    uint32_t status;
    uint32_t unit;
    uint32_t flags;
    uint8_t payload[kPayloadSize];
};
static_assert(sizeof(EscapeRecord) == 488);
static_assert(offsetof(EscapeRecord, status) == 8);
static_assert(offsetof(EscapeRecord, unit) == 12);
static_assert(offsetof(EscapeRecord, flags) == 16);
static_assert(offsetof(EscapeRecord, payload) == 20);

#pragma pack(push, 1)
// Answer of kEscIdentity.
struct IdentityRecord {
    uint32_t identityValue; // compared by the video input with its capture filter's answer
    uint8_t reserved4[16];
    uint16_t width;
    uint16_t height;
    uint8_t reserved24[3];
    uint8_t depth; // bits per pixel
    uint8_t reserved28[8];
    uint32_t videoUnit; // the unit the video input sends with kEscVideoValue
    uint8_t reserved40[20];
    int32_t refresh;
    uint8_t reserved64[8];
    char driverKey[256]; // NUL-terminated
    uint8_t refreshKind;
};
#pragma pack(pop)
static_assert(sizeof(IdentityRecord) == 329);
static_assert(offsetof(IdentityRecord, width) == 20);
static_assert(offsetof(IdentityRecord, height) == 22);
static_assert(offsetof(IdentityRecord, depth) == 27);
static_assert(offsetof(IdentityRecord, videoUnit) == 36);
static_assert(offsetof(IdentityRecord, refresh) == 60);
static_assert(offsetof(IdentityRecord, driverKey) == 72);
static_assert(offsetof(IdentityRecord, refreshKind) == 328);

// Answer of kEscAdapterRecord. words[i] sits at offset 4 * i; words[5] (offset 20) is the board
// type.
struct AdapterRecord {
    uint32_t words[14];
    uint8_t reserved56[32];
    uint16_t half88;
    uint16_t half90;
    uint8_t reserved92[204];
    char biosText[164]; // NUL-terminated
    uint32_t word460;
    uint32_t word464;
};
static_assert(sizeof(AdapterRecord) == 468);
static_assert(offsetof(AdapterRecord, half88) == 88);
static_assert(offsetof(AdapterRecord, half90) == 90);
static_assert(offsetof(AdapterRecord, biosText) == 296);
static_assert(offsetof(AdapterRecord, word460) == 460);
static_assert(offsetof(AdapterRecord, word464) == 464);
constexpr size_t kBoardTypeWord = 5;

// Capability word bits.
constexpr uint32_t kCapOnOff = 0x1;
constexpr uint32_t kCapGamma = 0x2;
constexpr uint32_t kCapPosition = 0x800;
constexpr uint32_t kCapSize = 0x1000;

// Answer of kEscCapabilities.
struct CapabilityBlock {
    uint16_t unit;
    uint16_t zero;
    uint32_t caps;
    uint8_t reserved8[8];
    uint32_t features;
    uint32_t features2;
};
static_assert(sizeof(CapabilityBlock) == 24);
static_assert(offsetof(CapabilityBlock, caps) == 4);
static_assert(offsetof(CapabilityBlock, features) == 16);
static_assert(offsetof(CapabilityBlock, features2) == 20);

// Items of the adjustment record.
constexpr uint32_t kAdjustGamma = 0x40;
constexpr uint32_t kAdjustAllItems = 0x1FF;

struct AdjustRange {
    int32_t minimum;
    int32_t maximum;
    int32_t step;
};

// Payload of kEscAdjust. The values and ranges are stored in the record's own order; ValueSlot and
// RangeSlot give the index of an item.
struct AdjustRecord {
    uint32_t mask;
    int32_t values[9];     // items 0x40, 0x1, 0x2, 0x4, 0x8, 0x20, 0x10, 0x100, 0x80
    AdjustRange ranges[7]; // items 0x1, 0x2, 0x4, 0x8, 0x20, 0x10, 0x40
};
static_assert(sizeof(AdjustRecord) == 124);
static_assert(offsetof(AdjustRecord, values) == 4);
static_assert(offsetof(AdjustRecord, ranges) == 40);

// The index into AdjustRecord::values of a single item bit, or -1.
int AdjustValueSlot(uint32_t item);
// The index into AdjustRecord::ranges of a single item bit, or -1 for the items without a range.
int AdjustRangeSlot(uint32_t item);

// Geometry items.
constexpr int32_t kGeometryPosition = 1;
constexpr int32_t kGeometrySize = 2;
constexpr int32_t kGeometryCommand1 = 4;
constexpr int32_t kGeometryCommand2 = 8;
constexpr int32_t kGeometryTestPosition = 16;
constexpr int32_t kGeometryTestSize = 32;

// Payload of kEscGeometry.
struct GeometryRecord {
    int32_t item;
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};
static_assert(sizeof(GeometryRecord) == 20);

// Phases of the mode test.
constexpr uint32_t kModeTestCommit = 1;
constexpr uint32_t kModeTestOnly = 2;

// Payload of kEscModeTest.
struct ModeTestRecord {
    uint32_t phase;
    uint32_t depth;
    uint32_t width;
    uint32_t height;
    int32_t refresh;
};
static_assert(sizeof(ModeTestRecord) == 20);

// Payload of kEscModeProbe.
struct ModeProbeRecord {
    uint16_t width;
    uint16_t height;
    uint16_t refresh;
    uint16_t depth;
    uint32_t supported;
};
static_assert(sizeof(ModeProbeRecord) == 12);
static_assert(offsetof(ModeProbeRecord, supported) == 8);

// Payload of kEscRegistryWrite.
constexpr uint32_t kRegistryWriteTag = 0x00010004;
struct RegistryWriteRecord {
    uint32_t tag;
    char keyPath[128];
    char valueName[64];
    uint32_t type;
    uint32_t value;
};
static_assert(sizeof(RegistryWriteRecord) == 204);
static_assert(offsetof(RegistryWriteRecord, keyPath) == 4);
static_assert(offsetof(RegistryWriteRecord, valueName) == 132);
static_assert(offsetof(RegistryWriteRecord, type) == 196);
static_assert(offsetof(RegistryWriteRecord, value) == 200);

// Payload of kEscTvCommand and kEscLcdControl: a command and up to two answers.
constexpr uint32_t kCommandQuery = 3; // the command that is answered with values
struct CommandRecord {
    uint32_t command;
    uint32_t first;
    uint32_t second;
};
static_assert(sizeof(CommandRecord) == 12);

// LCD control commands.
constexpr uint32_t kLcdForceOn = 1;
constexpr uint32_t kLcdForceOff = 2;
constexpr uint32_t kLcdSense = 3;

// Payload of kEscVideoValue.
struct VideoValueRecord {
    uint32_t values[3];
};
static_assert(sizeof(VideoValueRecord) == 12);

// Size of the answer of kEscDriverInfo.
constexpr uint32_t kDriverInfoSize = 40;

} // namespace sim
