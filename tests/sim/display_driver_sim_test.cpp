// The simulated display driver, reached as the system reaches it: a device context on a display
// name and the private escape with a 488-byte record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "platform/win32.h"
#include "sim/machine.h"
#include "sim/machine_builder.h"
#include "sim/registry_store.h"

namespace {

using namespace sim;

struct Escape {
    EscapeRecord record{};
    explicit Escape(uint32_t function, uint32_t unit = 0, uint32_t flags = kFlagRead) {
        std::memset(&record, 0xCD, sizeof record); // a fill that shows what the driver wrote
        record.function = function;
        record.size = kEscapeRecordSize;
        record.status = 0xFFFFFFFF;
        record.unit = unit;
        record.flags = flags;
    }
    template <class T> T& Payload() { return *reinterpret_cast<T*>(record.payload); }
    // Sends the record on a fresh context of the display name; the status.
    uint32_t Send(const char* name = "DISPLAY") {
        HDC dc = CreateDCA(name, nullptr, nullptr, nullptr);
        EXPECT_NE(dc, nullptr) << name;
        result = ExtEscape(dc, kDriverEscape, sizeof record, reinterpret_cast<LPCSTR>(&record),
                           sizeof record, reinterpret_cast<LPSTR>(&record));
        DeleteDC(dc);
        return record.status;
    }
    int result = 0;
};

DisplayDriver& First() {
    return *Machine::Current().Displays().Display(1);
}

// A display with all three units on a numbered platform.
void InstallFullDisplay() {
    MachineBuilder()
        .WindowsNt(5, 0)
        .FamilyDisplay({kUnitMonitor, kUnitTv, kUnitFlatPanel})
        .Install();
}

TEST(DisplayDriverSimTest, IdentityAdapterAndDriverInformation) {
    InstallFullDisplay();
    Escape identity(kEscIdentity, kUnitMonitor);
    ASSERT_EQ(identity.Send(), 0u);
    EXPECT_EQ(identity.result, 1);
    const auto& id = identity.Payload<IdentityRecord>();
    EXPECT_EQ(id.identityValue, First().Layout().identityValue);
    EXPECT_EQ(id.width, 1024);
    EXPECT_EQ(id.height, 768);
    EXPECT_EQ(id.depth, 16);
    EXPECT_EQ(id.videoUnit, First().Layout().videoUnit);
    EXPECT_EQ(id.refresh, 60);
    EXPECT_EQ(id.refreshKind, 1);
    EXPECT_EQ(std::string(id.driverKey), First().DriverKey());
    EXPECT_EQ(First().DriverKey().rfind("System\\CurrentControlSet\\Control\\Video\\{", 0), 0u);

    Escape adapter(kEscAdapterRecord);
    ASSERT_EQ(adapter.Send("\\\\.\\Display1"), 0u);
    EXPECT_EQ(std::memcmp(&adapter.Payload<AdapterRecord>(), &First().Layout().adapter,
                          sizeof(AdapterRecord)),
              0);
    EXPECT_EQ(adapter.Payload<AdapterRecord>().words[kBoardTypeWord], 16u);
    EXPECT_STREQ(adapter.Payload<AdapterRecord>().biosText, "ZV BIOS 3.20.07");

    Escape info(kEscDriverInfo);
    EXPECT_EQ(info.Send("\\\\.\\Display1\\Unit0"), 0u);
    EXPECT_EQ(std::memcmp(info.record.payload, "ZVDRV", 5), 0);

    // Read-only records refuse a write.
    EXPECT_EQ(Escape(kEscIdentity, kUnitMonitor, 0).Send(), kStatusRefused);
}

TEST(DisplayDriverSimTest, IdentityKeyTextFollowsThePlatformClass) {
    const struct {
        int platformClass;
        const char* prefix;
    } cases[] = {
        {1002, "System\\CurrentControlSet\\Services\\Class\\Display\\0000"},
        {2001, "\\Registry\\Machine\\System\\CurrentControlSet\\Services\\"},
        {2002, "System\\CurrentControlSet\\Control\\Video\\"},
    };
    for (const auto& c : cases) {
        MachineBuilder().PlatformClass(c.platformClass).FamilyDisplay().Install();
        Escape identity(kEscIdentity, kUnitMonitor);
        ASSERT_EQ(identity.Send(), 0u);
        std::string text = identity.Payload<IdentityRecord>().driverKey;
        EXPECT_EQ(text.rfind(c.prefix, 0), 0u) << c.platformClass << ": " << text;
    }
    DisplayLayout empty;
    empty.identityKeyText = "";
    MachineBuilder().PlatformClass(2002).Display(empty).Install();
    Escape identity(kEscIdentity, kUnitMonitor);
    ASSERT_EQ(identity.Send(), 0u);
    EXPECT_STREQ(identity.Payload<IdentityRecord>().driverKey, "");
}

// One request against the full display: how to fill it, the status, and what must hold after.
struct UnitCase {
    const char* what;
    uint32_t function;
    uint32_t unit;
    uint32_t flags;
    std::function<void(Escape&)> fill;
    uint32_t status;
    std::function<void(Escape&)> check;
};

void RunCase(const UnitCase& c) {
    SCOPED_TRACE(c.what);
    Escape escape(c.function, c.unit, c.flags);
    if (c.fill) {
        c.fill(escape);
    }
    EXPECT_EQ(escape.Send(), c.status);
    if (c.check) {
        c.check(escape);
    }
}

AdjustRecord& Adjust(Escape& e) {
    return e.Payload<AdjustRecord>();
}
GeometryRecord& Geometry(Escape& e) {
    return e.Payload<GeometryRecord>();
}
UnitLayout& Unit(uint32_t unit) {
    return First().Layout().units.at(unit);
}

TEST(DisplayDriverSimTest, UnitRequests) {
    const int gamma = AdjustValueSlot(kAdjustGamma);
    const int gammaRange = AdjustRangeSlot(kAdjustGamma);
    const UnitCase cases[] = {
        {"capabilities of the monitor", kEscCapabilities, kUnitMonitor, kFlagRead,
         [](Escape& e) { e.Payload<CapabilityBlock>().unit = kUnitMonitor; }, 0,
         [](Escape& e) {
             EXPECT_EQ(e.Payload<CapabilityBlock>().unit, kUnitMonitor);
             EXPECT_EQ(e.Payload<CapabilityBlock>().zero, 0);
             EXPECT_EQ(e.Payload<CapabilityBlock>().caps, Unit(kUnitMonitor).capabilities.caps);
         }},
        {"capabilities of the flat panel", kEscCapabilities, kUnitFlatPanel, kFlagRead, nullptr, 0,
         [](Escape& e) {
             EXPECT_EQ(e.Payload<CapabilityBlock>().unit, kUnitFlatPanel);
             EXPECT_EQ(e.Payload<CapabilityBlock>().features2, 0x3u);
         }},
        {"a unit the display lacks", kEscCapabilities, 3, kFlagRead, nullptr, kStatusNoUnit,
         nullptr},
        {"output state of the inactive TV", kEscOutputState, kUnitTv, kFlagRead, nullptr, 0,
         [](Escape& e) { EXPECT_EQ(e.Payload<uint32_t>(), 0u); }},
        {"switching the TV on", kEscOutputState, kUnitTv, kFlagCommit,
         [](Escape& e) { e.Payload<uint32_t>() = 3; }, 0,
         [](Escape&) { EXPECT_EQ(Unit(kUnitTv).outputState, 3u); }},
        {"the reserved unit gets the family answer", kEscAdjust, kReservedUnit, kFlagRead, nullptr,
         kFamilyStatus, nullptr},
        {"gamma read", kEscAdjust, kUnitMonitor, kFlagRead,
         [](Escape& e) { Adjust(e).mask = kAdjustGamma; }, 0,
         [gamma, gammaRange](Escape& e) {
             EXPECT_EQ(Adjust(e).mask, kAdjustGamma);
             EXPECT_EQ(Adjust(e).values[gamma], 100);
             EXPECT_EQ(Adjust(e).ranges[gammaRange].minimum, 50);
             EXPECT_EQ(Adjust(e).ranges[gammaRange].maximum, 300);
             EXPECT_EQ(Adjust(e).ranges[gammaRange].step, 10);
         }},
        {"gamma on the grid", kEscAdjust, kUnitMonitor, kFlagCommit,
         [gamma](Escape& e) {
             Adjust(e).mask = kAdjustGamma;
             Adjust(e).values[gamma] = 120;
         },
         0, [gamma](Escape&) { EXPECT_EQ(Unit(kUnitMonitor).adjust.values[gamma], 120); }},
        {"gamma off the grid", kEscAdjust, kUnitMonitor, 0,
         [gamma](Escape& e) {
             Adjust(e).mask = kAdjustGamma;
             Adjust(e).values[gamma] = 125;
         },
         kStatusRefused,
         [gamma](Escape&) { EXPECT_EQ(Unit(kUnitMonitor).adjust.values[gamma], 120); }},
        {"gamma above its range", kEscAdjust, kUnitMonitor, 0,
         [gamma](Escape& e) {
             Adjust(e).mask = kAdjustGamma;
             Adjust(e).values[gamma] = 310;
         },
         kStatusRefused, nullptr},
        {"a TV item on the monitor", kEscAdjust, kUnitMonitor, 0,
         [](Escape& e) {
             Adjust(e).mask = 0x1;
             Adjust(e).values[AdjustValueSlot(0x1)] = 50;
         },
         kStatusRefused, nullptr},
        {"TV items together, one out of range refuses all", kEscAdjust, kUnitTv, 0,
         [](Escape& e) {
             Adjust(e).mask = 0x1 | 0x8;
             Adjust(e).values[AdjustValueSlot(0x1)] = 60;
             Adjust(e).values[AdjustValueSlot(0x8)] = 181;
         },
         kStatusRefused,
         [](Escape&) { EXPECT_EQ(Unit(kUnitTv).adjust.values[AdjustValueSlot(0x1)], 50); }},
        {"TV items together", kEscAdjust, kUnitTv, kFlagCommit,
         [](Escape& e) {
             Adjust(e).mask = 0x1 | 0x8 | 0x100;
             Adjust(e).values[AdjustValueSlot(0x1)] = 60;
             Adjust(e).values[AdjustValueSlot(0x8)] = -90;
             Adjust(e).values[AdjustValueSlot(0x100)] = 0x40000020;
         },
         0,
         [](Escape&) {
             EXPECT_EQ(Unit(kUnitTv).adjust.values[AdjustValueSlot(0x1)], 60);
             EXPECT_EQ(Unit(kUnitTv).adjust.values[AdjustValueSlot(0x8)], -90);
             EXPECT_EQ(Unit(kUnitTv).adjust.values[AdjustValueSlot(0x100)], 0x40000020);
         }},
        {"position read", kEscGeometry, kUnitMonitor, kFlagRead,
         [](Escape& e) {
             Geometry(e) = {kGeometryPosition, 0, 0, 0, 0};
         },
         0,
         [](Escape& e) {
             EXPECT_EQ(Geometry(e).x, 0);
             EXPECT_EQ(Geometry(e).y, 0);
         }},
        {"a move within the limits", kEscGeometry, kUnitMonitor, kFlagCommit,
         [](Escape& e) {
             Geometry(e) = {kGeometryPosition, 50, -50, 0, 0};
         },
         0,
         [](Escape&) {
             EXPECT_EQ(Unit(kUnitMonitor).geometry.x, 50);
             EXPECT_EQ(Unit(kUnitMonitor).geometry.y, -50);
         }},
        {"a move beyond the limits", kEscGeometry, kUnitMonitor, kFlagCommit,
         [](Escape& e) {
             Geometry(e) = {kGeometryPosition, 51, 0, 0, 0};
         },
         kStatusRefused, [](Escape&) { EXPECT_EQ(Unit(kUnitMonitor).geometry.x, 50); }},
        {"a size beyond the limits", kEscGeometry, kUnitMonitor, 0,
         [](Escape& e) {
             Geometry(e) = {kGeometrySize, 0, 0, 100, 151};
         },
         kStatusRefused, nullptr},
        {"a size within the limits", kEscGeometry, kUnitMonitor, 0,
         [](Escape& e) {
             Geometry(e) = {kGeometrySize, 0, 0, 120, 80};
         },
         0, [](Escape&) { EXPECT_EQ(Unit(kUnitMonitor).geometry.width, 120); }},
        {"position test inside", kEscGeometry, kUnitMonitor, kFlagRead,
         [](Escape& e) {
             Geometry(e) = {kGeometryTestPosition, -50, 50, 0, 0};
         },
         0, [](Escape&) { EXPECT_EQ(Unit(kUnitMonitor).geometry.x, 50); }},
        {"position test outside", kEscGeometry, kUnitMonitor, kFlagRead,
         [](Escape& e) {
             Geometry(e) = {kGeometryTestPosition, 0, 60, 0, 0};
         },
         kStatusRefused, nullptr},
        {"size test outside", kEscGeometry, kUnitTv, kFlagRead,
         [](Escape& e) {
             Geometry(e) = {kGeometryTestSize, 0, 0, 49, 100};
         },
         kStatusRefused, nullptr},
        {"position command", kEscGeometry, kUnitTv, 0,
         [](Escape& e) {
             Geometry(e) = {kGeometryCommand2, 0, 0, 0, 0};
         },
         0, nullptr},
        {"mode test at a listed rate", kEscModeTest, kUnitMonitor, kFlagRead,
         [](Escape& e) {
             e.Payload<ModeTestRecord>() = {kModeTestOnly, 16, 1024, 768, 75};
         },
         0,
         [](Escape& e) {
             EXPECT_EQ(e.Payload<ModeTestRecord>().refresh, 75);
             EXPECT_EQ(First().CurrentMode().refresh, 60);
         }},
        {"mode test at the driver's choice", kEscModeTest, kUnitMonitor, kFlagRead,
         [](Escape& e) {
             e.Payload<ModeTestRecord>() = {kModeTestOnly, 16, 800, 600, -1};
         },
         0, [](Escape& e) { EXPECT_EQ(e.Payload<ModeTestRecord>().refresh, 60); }},
        {"mode test at a rate not offered", kEscModeTest, kUnitMonitor, kFlagRead,
         [](Escape& e) {
             e.Payload<ModeTestRecord>() = {kModeTestOnly, 16, 1024, 768, 85};
         },
         kStatusRefused, [](Escape& e) { EXPECT_EQ(e.Payload<ModeTestRecord>().refresh, 85); }},
        {"mode test committed", kEscModeTest, kUnitMonitor, kFlagRead,
         [](Escape& e) {
             e.Payload<ModeTestRecord>() = {kModeTestCommit, 16, 1024, 768, 75};
         },
         0, [](Escape&) { EXPECT_EQ(First().CurrentMode().refresh, 75); }},
        {"mode probe within the TV's limit", kEscModeProbe, kUnitTv, 0,
         [](Escape& e) {
             e.Payload<ModeProbeRecord>() = {1024, 768, 60, 16, 7};
         },
         0, [](Escape& e) { EXPECT_NE(e.Payload<ModeProbeRecord>().supported, 0u); }},
        {"mode probe beyond the TV's limit", kEscModeProbe, kUnitTv, 0,
         [](Escape& e) {
             e.Payload<ModeProbeRecord>() = {1280, 1024, 60, 16, 7};
         },
         0, [](Escape& e) { EXPECT_EQ(e.Payload<ModeProbeRecord>().supported, 0u); }},
        {"mode probe of a size the driver lacks", kEscModeProbe, kUnitMonitor, 0,
         [](Escape& e) {
             e.Payload<ModeProbeRecord>() = {1152, 864, 60, 16, 7};
         },
         0, [](Escape& e) { EXPECT_EQ(e.Payload<ModeProbeRecord>().supported, 0u); }},
        {"TV command 3 answers two values", kEscTvCommand, kUnitTv, 0,
         [](Escape& e) {
             e.Payload<CommandRecord>() = {kCommandQuery, 0, 0};
         },
         0,
         [](Escape& e) {
             EXPECT_EQ(e.Payload<CommandRecord>().first, 720u);
             EXPECT_EQ(e.Payload<CommandRecord>().second, 576u);
         }},
        {"TV command to the monitor", kEscTvCommand, kUnitMonitor, 0,
         [](Escape& e) {
             e.Payload<CommandRecord>() = {1, 0, 0};
         },
         kStatusNoUnit, nullptr},
        {"LCD sense", kEscLcdControl, kUnitFlatPanel, 0,
         [](Escape& e) {
             e.Payload<CommandRecord>() = {kLcdSense, 0, 0};
         },
         0, [](Escape& e) { EXPECT_EQ(e.Payload<CommandRecord>().first, 1u); }},
        {"LCD force off", kEscLcdControl, kUnitFlatPanel, 0,
         [](Escape& e) {
             e.Payload<CommandRecord>() = {kLcdForceOff, 0, 0};
         },
         0,
         [](Escape&) {
             EXPECT_EQ(Unit(kUnitFlatPanel).outputState & 1, 0u);
             EXPECT_EQ(First().LastLcdCommand(), kLcdForceOff);
         }},
        {"LCD unknown command", kEscLcdControl, kUnitFlatPanel, 0,
         [](Escape& e) {
             e.Payload<CommandRecord>() = {7, 0, 0};
         },
         kStatusRefused, [](Escape&) { EXPECT_EQ(First().LastLcdCommand(), 7u); }},
        {"global value", kEscGlobalValue, kUnitAdapter, kFlagCommit,
         [](Escape& e) { e.Payload<uint32_t>() = 0x1234; }, 0,
         [](Escape&) { EXPECT_EQ(First().GlobalValues(), std::vector<uint32_t>{0x1234}); }},
        {"an unknown function", 99, kUnitMonitor, kFlagRead, nullptr, kStatusUnknown, nullptr},
        {"a record of another size", kEscIdentity, kUnitMonitor, kFlagRead,
         [](Escape& e) { e.record.size = 400; }, kStatusBadRecord, nullptr},
    };
    InstallFullDisplay();
    for (const UnitCase& c : cases) {
        RunCase(c);
    }
}

TEST(DisplayDriverSimTest, VideoValueTranslation) {
    DisplayLayout layout;
    layout.videoTranslations = {{0x11, 0x22, 0xABCD}};
    MachineBuilder().Display(layout).Install();
    const struct {
        uint32_t unit, first, second, status, third;
    } cases[] = {
        {layout.videoUnit, 0x11, 0x22, 0, 0xABCD},
        {layout.videoUnit, 0x11, 0x23, kStatusRefused, 0x11},
        {layout.videoUnit + 1, 0x11, 0x22, kStatusNoUnit, 0x11},
    };
    for (const auto& c : cases) {
        Escape escape(kEscVideoValue, c.unit);
        escape.Payload<VideoValueRecord>() = {{c.first, c.second, c.first}};
        EXPECT_EQ(escape.Send(), c.status);
        EXPECT_EQ(escape.Payload<VideoValueRecord>().values[2], c.third);
    }
}

TEST(DisplayDriverSimTest, RegistryWriteStaysBelowTheDriversKey) {
    MachineBuilder().PlatformClass(2002).FamilyDisplay().Install();
    const std::string key = "HKEY_LOCAL_MACHINE\\" + First().DriverKey();
    auto write = [](const char* path, const char* name, uint32_t type = 4) {
        Escape escape(kEscRegistryWrite, 0, 0);
        auto& record = escape.Payload<RegistryWriteRecord>();
        record.tag = kRegistryWriteTag;
        std::memset(record.keyPath, 0, sizeof record.keyPath);
        std::memset(record.valueName, 0, sizeof record.valueName);
        // Copied without a terminator where the text fills the field.
        std::memcpy(record.keyPath, path, std::min(std::strlen(path), sizeof record.keyPath));
        std::memcpy(record.valueName, name, std::min(std::strlen(name), sizeof record.valueName));
        record.type = type;
        record.value = 0x5150;
        return escape.Send();
    };
    EXPECT_EQ(write("Settings", "ZvapiTimeTicks"), 0u);
    RegistryStore& registry = Machine::Current().Registry();
    auto marked = registry.Find(key + "\\Settings");
    ASSERT_TRUE(marked);
    RegistryValue* value = RegistryStore::FindValue(*marked, "ZvapiTimeTicks");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->type, 4u);
    EXPECT_EQ(value->data, (std::vector<uint8_t>{0x50, 0x51, 0, 0}));

    EXPECT_EQ(write("..\\Escaped", "ZvapiTimeTicks"), kStatusRefused);
    EXPECT_EQ(write("", "ZvapiTimeTicks"), kStatusRefused);
    EXPECT_EQ(write("Settings", "Text", 1), kStatusBadRecord);
    EXPECT_EQ(write(std::string(128, 'k').c_str(), "Long"), kStatusBadRecord);

    // Below a read-only driver key the write is refused and no key is made on the way.
    registry.SetReadOnly(key, true);
    EXPECT_EQ(write("New\\Deeper", "ZvapiTimeTicks"), kStatusRefused);
    EXPECT_EQ(registry.Find(key + "\\New"), nullptr);
    EXPECT_EQ(write("Settings", "ZvapiTimeTicks"), kStatusRefused);
}

TEST(DisplayDriverSimTest, GammaStepZeroCanBeLaidOut) {
    DisplayLayout layout;
    layout.units[kUnitMonitor].adjust.ranges[AdjustRangeSlot(kAdjustGamma)].step = 0;
    MachineBuilder().Display(layout).Install();
    Escape read(kEscAdjust, kUnitMonitor);
    read.Payload<AdjustRecord>().mask = kAdjustGamma;
    ASSERT_EQ(read.Send(), 0u);
    EXPECT_EQ(read.Payload<AdjustRecord>().ranges[AdjustRangeSlot(kAdjustGamma)].step, 0);
    // The driver itself puts no grid on a range without a step.
    Escape write(kEscAdjust, kUnitMonitor, 0);
    write.Payload<AdjustRecord>().mask = kAdjustGamma;
    write.Payload<AdjustRecord>().values[AdjustValueSlot(kAdjustGamma)] = 123;
    EXPECT_EQ(write.Send(), 0u);
}

TEST(DisplayDriverSimTest, FaultsHitTheirFunctionUnitAndDisplayOnly) {
    MachineBuilder()
        .WindowsNt(5, 0)
        .FamilyDisplay({kUnitMonitor, kUnitTv})
        .FamilyDisplay()
        .FailEscape(1, kEscOutputState, kUnitTv, 0x77)
        .FailEscape(1, kEscIdentity)
        .Install();
    EXPECT_EQ(Escape(kEscOutputState, kUnitTv).Send("\\\\.\\Display1"), 0x77u);
    EXPECT_EQ(Escape(kEscOutputState, kUnitMonitor).Send("\\\\.\\Display1"), 0u);
    EXPECT_EQ(Escape(kEscIdentity, kUnitMonitor).Send("\\\\.\\Display1"), kStatusInjected);
    EXPECT_EQ(Escape(kEscIdentity, kUnitMonitor).Send("\\\\.\\Display2"), 0u);
    // A fault leaves the state alone; clearing the faults restores the answers.
    Escape write(kEscOutputState, kUnitTv, kFlagCommit);
    write.Payload<uint32_t>() = 1;
    EXPECT_EQ(write.Send("\\\\.\\Display1"), 0x77u);
    EXPECT_EQ(First().Layout().units.at(kUnitTv).outputState, 0u);
    First().ClearEscapeFaults();
    EXPECT_EQ(Escape(kEscIdentity, kUnitMonitor).Send("\\\\.\\Display1"), 0u);
    // Every request was received, with the status it got.
    EXPECT_EQ(First().RequestCount(kEscIdentity), 2u);
    EXPECT_EQ(First().Requests().front().status, 0x77u);
}

TEST(DisplayDriverSimTest, ForeignAndMissingDrivers) {
    MachineBuilder().WindowsNt(5, 0).ForeignDisplay().DriverlessDisplay().Install();
    // The foreign driver answers the reserved unit with success, unlike the family.
    EXPECT_EQ(Escape(kEscAdjust, kReservedUnit).Send("\\\\.\\Display1"), 0u);
    EXPECT_EQ(Escape(kEscDriverInfo).Send("\\\\.\\Display1"), 0u);
    // Without a driver the escape is not offered and the record comes back untouched.
    Escape none(kEscIdentity, kUnitMonitor);
    EXPECT_EQ(none.Send("\\\\.\\Display2"), 0xFFFFFFFFu);
    EXPECT_EQ(none.result, 0);
    EXPECT_EQ(none.record.payload[0], 0xCD);
}

} // namespace
