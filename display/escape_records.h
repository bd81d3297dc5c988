// The records of the display driver's private escape. Every request is one 488-byte escape
// record; its payload carries one of the records below. Each is pinned to its size and field
// offsets on both builds.
#pragma once

#include "foundation/fixed_record.h"
#include "platform/win32.h"

// The driver's private escape number.
constexpr int kDriverEscape = 0x8000;

// Function codes of the escape record.
enum EscFunction : DWORD {
    EscDriverInfo = 2,
    EscIdentity = 3,
    EscAdapterRecord = 4,
    EscCapabilities = 5,
    EscOutputState = 11,
    EscModeTest = 12,
    EscVideoValue = 14,
    EscGeometry = 17,
    EscRegistryWrite = 24,
    EscTvCommand = 25,
    EscAdjust = 26,
    EscGlobalValue = 27,
    EscModeProbe = 28,
    EscLcdControl = 29,
};

// Units of the escape record.
constexpr WORD kUnitAdapter = 0;
constexpr WORD kUnitMonitor = 1;
constexpr WORD kUnitTv = 2;
constexpr WORD kUnitFlatPanel = 4;
// A unit no device uses: the driver family answers an adjustment request for it with
// kFamilyStatus.
constexpr WORD kUnitReserved = 0x80;
constexpr DWORD kFamilyStatus = 0x4E21;

// Flags of the escape record.
constexpr DWORD kEscRead = 0x1;
constexpr DWORD kEscWrite = 0;
constexpr DWORD kEscCommit = 0x40000000;

// The status sent with every request; a driver that does not answer leaves it so.
constexpr DWORD kEscNoAnswer = 0xFFFFFFFF;

constexpr DWORD kEscapeRecordSize = 488;
constexpr DWORD kPayloadSize = 468;

struct EscapeRecord {
    DWORD function;
    DWORD size;
    DWORD status;
    DWORD unit;
    DWORD flags;
    BYTE payload[kPayloadSize];
};
TZR_RECORD_SIZE(EscapeRecord, 488);
TZR_RECORD_FIELD(EscapeRecord, function, 0);
TZR_RECORD_FIELD(EscapeRecord, size, 4);
TZR_RECORD_FIELD(EscapeRecord, status, 8);
TZR_RECORD_FIELD(EscapeRecord, unit, 12);
TZR_RECORD_FIELD(EscapeRecord, flags, 16);
TZR_RECORD_FIELD(EscapeRecord, payload, 20);

#pragma pack(push, 1)

// The driver's identity: the current mode and the path of the driver's own registry key.
struct IdentityRecord {
    DWORD identityValue; // compared with a capture filter's answer
    BYTE reserved4[16];
    WORD width;
    WORD height;
    BYTE reserved24[3];
    BYTE colourDepth; // bits per pixel
    BYTE reserved28[8];
    DWORD videoUnitValue; // the unit of EscVideoValue
    BYTE reserved40[20];
    LONG refreshRate;
    BYTE reserved64[8];
    char driverKeyPath[256]; // below HKEY_LOCAL_MACHINE
    BYTE refreshKind;
};

#pragma pack(pop)

TZR_RECORD_SIZE(IdentityRecord, 329);
TZR_RECORD_FIELD(IdentityRecord, identityValue, 0);
TZR_RECORD_FIELD(IdentityRecord, width, 20);
TZR_RECORD_FIELD(IdentityRecord, height, 22);
TZR_RECORD_FIELD(IdentityRecord, colourDepth, 27);
TZR_RECORD_FIELD(IdentityRecord, videoUnitValue, 36);
TZR_RECORD_FIELD(IdentityRecord, refreshRate, 60);
TZR_RECORD_FIELD(IdentityRecord, driverKeyPath, 72);
TZR_RECORD_FIELD(IdentityRecord, refreshKind, 328);

// The adapter record, kept whole by the card and the monitor.
struct AdapterRecord {
    BYTE bytes[468];
};
TZR_RECORD_SIZE(AdapterRecord, 468);

// The answer of EscDriverInfo, not interpreted.
struct DriverInfoRecord {
    BYTE bytes[40];
};
TZR_RECORD_SIZE(DriverInfoRecord, 40);

// Capability word bits.
constexpr DWORD DLCAPS_ONOFF = 0x1;
constexpr DWORD DLCAPS_GAMMA = 0x2;
constexpr DWORD DLCAPS_POSITION = 0x800;
constexpr DWORD DLCAPS_SIZE = 0x1000;

// The capabilities of one output ("sCaps").
struct CapabilityBlock {
    WORD unit;
    WORD zero;
    DWORD capabilities;
    BYTE reserved8[8];
    DWORD features;
    DWORD features2;
};
TZR_RECORD_SIZE(CapabilityBlock, 24);
TZR_RECORD_FIELD(CapabilityBlock, unit, 0);
TZR_RECORD_FIELD(CapabilityBlock, zero, 2);
TZR_RECORD_FIELD(CapabilityBlock, capabilities, 4);
TZR_RECORD_FIELD(CapabilityBlock, features, 16);
TZR_RECORD_FIELD(CapabilityBlock, features2, 20);

// Output-state word bits.
constexpr DWORD kOutputActive = 0x1;
constexpr DWORD kOutputSecond = 0x2;

// Mode-test phases.
constexpr DWORD kModeTestCommit = 1;
constexpr DWORD kModeTestOnly = 2;

struct ModeTestRecord {
    DWORD phase;
    DWORD colourDepth;
    DWORD width;
    DWORD height;
    LONG refreshRate; // on return: the rate the driver will use
};
TZR_RECORD_SIZE(ModeTestRecord, 20);
TZR_RECORD_FIELD(ModeTestRecord, phase, 0);
TZR_RECORD_FIELD(ModeTestRecord, colourDepth, 4);
TZR_RECORD_FIELD(ModeTestRecord, width, 8);
TZR_RECORD_FIELD(ModeTestRecord, height, 12);
TZR_RECORD_FIELD(ModeTestRecord, refreshRate, 16);

// Geometry items.
constexpr LONG kGeometryPosition = 1;
constexpr LONG kGeometrySize = 2;
constexpr LONG kGeometryCommandFirst = 4;
constexpr LONG kGeometryCommandSecond = 8;
constexpr LONG kGeometryTestPosition = 16;
constexpr LONG kGeometryTestSize = 32;

struct GeometryRecord {
    LONG item;
    LONG x;
    LONG y;
    LONG width;
    LONG height;
};
TZR_RECORD_SIZE(GeometryRecord, 20);
TZR_RECORD_FIELD(GeometryRecord, item, 0);
TZR_RECORD_FIELD(GeometryRecord, x, 4);
TZR_RECORD_FIELD(GeometryRecord, y, 8);
TZR_RECORD_FIELD(GeometryRecord, width, 12);
TZR_RECORD_FIELD(GeometryRecord, height, 16);

// Adjustment items.
constexpr DWORD kAdjustGamma = 0x40;

struct AdjustRange {
    LONG minimum;
    LONG maximum;
    LONG step;
};
TZR_RECORD_SIZE(AdjustRange, 12);

struct AdjustmentRecord {
    DWORD mask;
    LONG gamma;    // item 0x40
    LONG value1;   // item 0x1
    LONG value2;   // item 0x2
    LONG value4;   // item 0x4
    LONG value8;   // item 0x8
    LONG value20;  // item 0x20
    LONG value10;  // item 0x10
    LONG value100; // item 0x100
    LONG value80;  // item 0x80
    AdjustRange range1;
    AdjustRange range2;
    AdjustRange range4;
    AdjustRange range8;
    AdjustRange range20;
    AdjustRange range10;
    AdjustRange gammaRange;
};
TZR_RECORD_SIZE(AdjustmentRecord, 124);
TZR_RECORD_FIELD(AdjustmentRecord, mask, 0);
TZR_RECORD_FIELD(AdjustmentRecord, gamma, 4);
TZR_RECORD_FIELD(AdjustmentRecord, value1, 8);
TZR_RECORD_FIELD(AdjustmentRecord, value2, 12);
TZR_RECORD_FIELD(AdjustmentRecord, value4, 16);
TZR_RECORD_FIELD(AdjustmentRecord, value8, 20);
TZR_RECORD_FIELD(AdjustmentRecord, value20, 24);
TZR_RECORD_FIELD(AdjustmentRecord, value10, 28);
TZR_RECORD_FIELD(AdjustmentRecord, value100, 32);
TZR_RECORD_FIELD(AdjustmentRecord, value80, 36);
TZR_RECORD_FIELD(AdjustmentRecord, range1, 40);
TZR_RECORD_FIELD(AdjustmentRecord, range2, 52);
TZR_RECORD_FIELD(AdjustmentRecord, range4, 64);
TZR_RECORD_FIELD(AdjustmentRecord, range8, 76);
TZR_RECORD_FIELD(AdjustmentRecord, range20, 88);
TZR_RECORD_FIELD(AdjustmentRecord, range10, 100);
TZR_RECORD_FIELD(AdjustmentRecord, gammaRange, 112);

// A mode the driver is asked whether it supports; the answer is nonzero when it does.
struct ModeProbeRecord {
    WORD width;
    WORD height;
    WORD refreshRate;
    WORD colourDepth;
    DWORD answer;
};
TZR_RECORD_SIZE(ModeProbeRecord, 12);
TZR_RECORD_FIELD(ModeProbeRecord, width, 0);
TZR_RECORD_FIELD(ModeProbeRecord, height, 2);
TZR_RECORD_FIELD(ModeProbeRecord, refreshRate, 4);
TZR_RECORD_FIELD(ModeProbeRecord, colourDepth, 6);
TZR_RECORD_FIELD(ModeProbeRecord, answer, 8);

// A registry value the driver writes on the system's behalf.
constexpr DWORD kRegistryWriteTag = 0x00010004;
constexpr DWORD kRegistryWriteNumber = 4;

struct RegistryWriteRecord {
    DWORD tag;
    char keyPath[128];
    char valueName[64];
    DWORD valueType;
    DWORD value;
};
TZR_RECORD_SIZE(RegistryWriteRecord, 204);
TZR_RECORD_FIELD(RegistryWriteRecord, tag, 0);
TZR_RECORD_FIELD(RegistryWriteRecord, keyPath, 4);
TZR_RECORD_FIELD(RegistryWriteRecord, valueName, 132);
TZR_RECORD_FIELD(RegistryWriteRecord, valueType, 196);
TZR_RECORD_FIELD(RegistryWriteRecord, value, 200);

// The payloads of the TV command and the LCD control: a command and its answers.
struct CommandRecord {
    DWORD command;
    DWORD answerA;
    DWORD answerB;
};
TZR_RECORD_SIZE(CommandRecord, 12);
TZR_RECORD_FIELD(CommandRecord, command, 0);
TZR_RECORD_FIELD(CommandRecord, answerA, 4);
TZR_RECORD_FIELD(CommandRecord, answerB, 8);

// The payload of EscVideoValue.
struct VideoValueRecord {
    DWORD values[3];
};
TZR_RECORD_SIZE(VideoValueRecord, 12);
