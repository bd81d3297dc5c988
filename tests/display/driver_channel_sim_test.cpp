// The driver channels against the simulated display driver: the detection statuses, the records
// they read, the display-settings operations, geometry and gamma.
#include "display/driver_channel.h"

#include <cstring>
#include <string>

#include "display/driver_key_path.h"
#include "display/escape_routines.h"
#include "display/flat_panel_channel.h"
#include "display/monitor_channel.h"
#include "foundation/platform_probes.h"
#include "sim/display_driver.h"
#include "sim/display_set.h"
#include "sim/machine.h"
#include "sim/machine_builder.h"
#include "tests/support/simulated_display.h"
#include "tests/support/system_test.h"

namespace {

sim::DisplayDriver& Driver(int number = 1) {
    return *sim::Machine::Current().Displays().Display(number);
}

sim::UnitLayout& MonitorLayout() {
    return Driver().Layout().units.at(sim::kUnitMonitor);
}

class DriverChannelSimTest : public SystemTest {};

struct StatusCase {
    const char* what;
    void (*build)(sim::MachineBuilder&);
    const char* name;
    WORD status;
};

TEST_F(DriverChannelSimTest, MonitorOpenGivesEveryDetectionStatus) {
    const StatusCase cases[] = {
        {"family driver", [](sim::MachineBuilder& b) { b.FamilyDisplay(); }, "DISPLAY",
         kChannelOpen},
        {"9x with configuration manager",
         [](sim::MachineBuilder& b) { b.Windows9x().ConfigManager().FamilyDisplay(); }, "DISPLAY",
         kChannelOpen},
        {"9x without configuration manager",
         [](sim::MachineBuilder& b) { b.Windows9x().FamilyDisplay(); }, "DISPLAY",
         kChannelNoConfigManager},
        {"unknown display name", [](sim::MachineBuilder& b) { b.FamilyDisplay(); },
         "\\\\.\\Display7", kChannelNoDisplay},
        {"no driver", [](sim::MachineBuilder& b) { b.DriverlessDisplay(); }, "DISPLAY",
         kChannelNoDisplay},
        {"adapter record refused",
         [](sim::MachineBuilder& b) { b.FamilyDisplay().FailEscape(1, sim::kEscAdapterRecord); },
         "DISPLAY", kChannelNoDisplay},
        {"identity refused",
         [](sim::MachineBuilder& b) { b.FamilyDisplay().FailEscape(1, sim::kEscIdentity); },
         "DISPLAY", kChannelFailed},
        {"output state refused",
         [](sim::MachineBuilder& b) { b.FamilyDisplay().FailEscape(1, sim::kEscOutputState); },
         "DISPLAY", kChannelNoOutputState},
        {"capabilities refused",
         [](sim::MachineBuilder& b) { b.FamilyDisplay().FailEscape(1, sim::kEscCapabilities); },
         "DISPLAY", kChannelFailed},
        {"gamma record refused",
         [](sim::MachineBuilder& b) {
             b.FamilyDisplay().FailEscape(1, sim::kEscAdjust, sim::kUnitMonitor);
         },
         "DISPLAY", kChannelFailed},
        {"output inactive",
         [](sim::MachineBuilder& b) {
             sim::DisplayLayout layout;
             layout.units[sim::kUnitMonitor].outputState = 0;
             b.Display(layout);
         },
         "DISPLAY", kChannelInactive},
        {"sixteen colours",
         [](sim::MachineBuilder& b) {
             sim::DisplayLayout layout;
             layout.modes.push_back({640, 480, 4, 60});
             layout.current = {640, 480, 4, 60};
             b.Display(layout);
         },
         "DISPLAY", kChannel16Colours},
    };
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.what);
        sim::MachineBuilder builder;
        builder.WindowsNt(5, 0);
        c.build(builder);
        builder.Install();
        CMonitorChannel channel;
        EXPECT_EQ(channel.Open(c.name), c.status);
    }
}

TEST_F(DriverChannelSimTest, OpenReadsTheDriversRecords) {
    sim::DisplayLayout layout;
    layout.current = {800, 600, 32, 75};
    layout.refreshKind = 2;
    sim::MachineBuilder().WindowsNt(5, 0).Display(layout).Install();
    CMonitorChannel channel;
    ASSERT_EQ(channel.Open("\\\\.\\Display1"), kChannelOpen);

    DWORD depth = 0, width = 0, height = 0, state = 0;
    channel.GetColourDepth(&depth);
    channel.GetResolution(&width, &height);
    channel.GetOutputState(&state);
    EXPECT_EQ(depth, 32u);
    EXPECT_EQ(width, 800u);
    EXPECT_EQ(height, 600u);
    EXPECT_EQ(channel.GetRefreshRate(), 75);
    EXPECT_EQ(channel.GetRefreshKind(), 2);
    EXPECT_EQ(state, 1u);
    EXPECT_EQ(channel.GetUnit(), kUnitMonitor);

    AdapterRecord adapter;
    channel.GetAdapterRecord(&adapter);
    EXPECT_EQ(std::memcmp(&adapter, &Driver().Layout().adapter, sizeof adapter), 0);
    CapabilityBlock caps;
    channel.GetCapabilities(&caps);
    EXPECT_EQ(caps.unit, kUnitMonitor);
    EXPECT_EQ(caps.capabilities, MonitorLayout().capabilities.caps);
    LONG gamma = 0;
    channel.GetGamma(&gamma);
    EXPECT_EQ(gamma, 100);

    char key[MAX_PATH];
    ASSERT_TRUE(CopyDriverKeyPath(channel.GetIdentity(), key, sizeof key, GetOsClass()));
    EXPECT_EQ(std::string(key), Driver().DriverKey());
    EXPECT_FALSE(CopyDriverKeyPath(channel.GetIdentity(), key, static_cast<DWORD>(std::strlen(key)),
                                   GetOsClass()));
}

TEST_F(DriverChannelSimTest, SecondOpenAnswersOneAndKeepsTheRecords) {
    sim::MachineBuilder().WindowsNt(5, 0).FamilyDisplay().Install();
    CMonitorChannel channel;
    ASSERT_EQ(channel.Open("DISPLAY"), kChannelOpen);
    size_t requests = Driver().Requests().size();
    Driver().Layout().current = {640, 480, 8, 60};
    EXPECT_EQ(channel.Open("DISPLAY"), kChannelFailed);
    EXPECT_EQ(Driver().Requests().size(), requests);
    DWORD width = 0, height = 0;
    channel.GetResolution(&width, &height);
    EXPECT_EQ(width, 1024u);
}

TEST_F(DriverChannelSimTest, RefusedAdapterRecordKeepsTheContext) {
    sim::MachineBuilder()
        .WindowsNt(5, 0)
        .FamilyDisplay()
        .FailEscape(1, sim::kEscAdapterRecord)
        .Install();
    CDriverChannel channel;
    EXPECT_EQ(channel.Open("DISPLAY"), kChannelNoDisplay);
    EXPECT_NE(channel.GetDeviceContext(), nullptr);
    EXPECT_EQ(channel.Open("DISPLAY"), kChannelFailed);
}

TEST_F(DriverChannelSimTest, EscapesWithoutContextKeepTheNoAnswerStatus) {
    sim::MachineBuilder().WindowsNt(5, 0).FamilyDisplay().Install();
    CMonitorChannel channel;
    EXPECT_FALSE(channel.ReadCapabilities());
    EXPECT_EQ(channel.SendGlobalValue(5), kEscNoAnswer);
    DWORD width = 7, height = 7;
    EXPECT_FALSE(channel.ProbeBestMode(&width, &height, kUnitMonitor));
    EXPECT_EQ(width, 7u);
    EXPECT_TRUE(Driver().Requests().empty());
}

TEST_F(DriverChannelSimTest, FlatPanelOpensOnItsUnit) {
    sim::MachineBuilder()
        .WindowsNt(5, 0)
        .FamilyDisplay({sim::kUnitMonitor, sim::kUnitFlatPanel})
        .Install();
    CFlatPanelChannel panel;
    ASSERT_EQ(panel.Open("DISPLAY"), kChannelOpen);
    CapabilityBlock caps;
    panel.GetCapabilities(&caps);
    EXPECT_EQ(caps.unit, kUnitFlatPanel);
    EXPECT_EQ(caps.features2, 3u);
    EXPECT_EQ(panel.GetPanelControl(), 0u);
    for (const auto& request : RequestsOf(sim::kEscOutputState)) {
        EXPECT_EQ(request.record.unit, sim::kUnitFlatPanel);
    }
    // A display without the panel unit.
    sim::MachineBuilder().WindowsNt(5, 0).FamilyDisplay().Install();
    CFlatPanelChannel missing;
    EXPECT_EQ(missing.Open("DISPLAY"), kChannelNoOutputState);
}

TEST_F(DriverChannelSimTest, RefreshRateIsNegatedBelowMinusOneAndTestedOnly) {
    struct RateCase {
        LONG rate;
        LONG tested;
    };
    const RateCase cases[] = {{-75, 75}, {-1, -1}, {0, 0}, {60, 60}};
    for (const RateCase& c : cases) {
        SCOPED_TRACE(c.rate);
        sim::MachineBuilder().WindowsNt(5, 0).FamilyDisplay().Install();
        CMonitorChannel channel;
        ASSERT_EQ(channel.Open("DISPLAY"), kChannelOpen);
        size_t from = Driver().Requests().size();
        EXPECT_TRUE(channel.SetRefreshRate(c.rate, false));
        auto tests = RequestsOf(sim::kEscModeTest, from);
        ASSERT_EQ(tests.size(), 1u);
        auto mode = PayloadOf<sim::ModeTestRecord>(tests[0]);
        EXPECT_EQ(mode.phase, sim::kModeTestOnly);
        EXPECT_EQ(mode.refresh, c.tested);
        EXPECT_EQ(mode.width, 1024u);
        EXPECT_EQ(mode.depth, 16u);
        EXPECT_EQ(Driver().ModeChangeCount(), 0u);
    }
}

TEST_F(DriverChannelSimTest, AppliedRefreshRateChangesTheModeAndCommits) {
    sim::MachineBuilder().WindowsNt(5, 0).FamilyDisplay().Install();
    CMonitorChannel channel;
    ASSERT_EQ(channel.Open("DISPLAY"), kChannelOpen);
    size_t from = Driver().Requests().size();
    ASSERT_TRUE(channel.SetRefreshRate(-75, true));
    EXPECT_EQ(Driver().CurrentMode().refresh, 75);
    EXPECT_EQ(channel.GetRefreshRate(), 75);
    auto tests = RequestsOf(sim::kEscModeTest, from);
    ASSERT_EQ(tests.size(), 2u);
    EXPECT_EQ(PayloadOf<sim::ModeTestRecord>(tests[1]).phase, sim::kModeTestCommit);
    EXPECT_EQ(PayloadOf<sim::ModeTestRecord>(tests[1]).refresh, 75);

    // A rate the driver does not offer is refused before the display-settings service is asked.
    size_t changes = Driver().ModeChangeCount();
    EXPECT_FALSE(channel.SetRefreshRate(61, true));
    EXPECT_EQ(Driver().ModeChangeCount(), changes);
    // A refused mode change is not committed.
    Driver().FailModeChanges(DISP_CHANGE_FAILED);
    from = Driver().Requests().size();
    EXPECT_FALSE(channel.SetRefreshRate(60, true));
    EXPECT_EQ(RequestsOf(sim::kEscModeTest, from).size(), 1u);
}

TEST_F(DriverChannelSimTest, ColourDepthAndResolutionGoThroughTheDisplaySettings) {
    sim::MachineBuilder().WindowsNt(5, 0).FamilyDisplay().Install();
    CMonitorChannel channel;
    ASSERT_EQ(channel.Open("DISPLAY"), kChannelOpen);
    ASSERT_TRUE(channel.SetResolution(800, 600));
    DWORD width = 0, height = 0, depth = 0;
    channel.GetResolution(&width, &height);
    EXPECT_EQ(width, 800u);
    EXPECT_EQ(height, 600u);
    EXPECT_EQ(Driver().RegistryMode().width, 800u);
    ASSERT_TRUE(channel.SetColourDepth(32));
    channel.GetColourDepth(&depth);
    EXPECT_EQ(depth, 32u);
    // A mode the driver lacks is refused by the test and changes nothing.
    EXPECT_FALSE(channel.SetColourDepth(24));
    EXPECT_FALSE(channel.SetResolution(333, 222));
    channel.GetColourDepth(&depth);
    EXPECT_EQ(depth, 32u);
}

TEST_F(DriverChannelSimTest, RefusedMoveIsUndoneUncommitted) {
    sim::MachineBuilder().WindowsNt(5, 0).FamilyDisplay().Install();
    CMonitorChannel channel;
    ASSERT_EQ(channel.Open("DISPLAY"), kChannelOpen);
    MonitorLayout().geometry.x = 40;
    MonitorLayout().geometry.y = 10;

    EXPECT_EQ(channel.MovePosition(5, -3, true), 0u);
    EXPECT_EQ(MonitorLayout().geometry.x, 45);
    EXPECT_EQ(MonitorLayout().geometry.y, 7);

    size_t from = Driver().Requests().size();
    EXPECT_NE(channel.MovePosition(20, 0, true), 0u); // past the limit of 50
    auto writes = RequestsOf(sim::kEscGeometry, from);
    ASSERT_EQ(writes.size(), 3u); // read, refused commit, undo
    EXPECT_EQ(writes[1].record.flags, kEscCommit);
    EXPECT_EQ(PayloadOf<sim::GeometryRecord>(writes[1]).x, 65);
    EXPECT_EQ(writes[2].record.flags, 0u);
    EXPECT_EQ(PayloadOf<sim::GeometryRecord>(writes[2]).x, 45);
    EXPECT_EQ(PayloadOf<sim::GeometryRecord>(writes[2]).y, 7);
    EXPECT_EQ(MonitorLayout().geometry.x, 45);

    LONG x = 0, y = 0;
    EXPECT_EQ(channel.ReadPosition(&x, &y), 0u);
    EXPECT_EQ(x, 45);
    EXPECT_EQ(y, 7);
    EXPECT_EQ(channel.ResizePicture(10, 10, false), 0u);
    LONG width = 0, height = 0;
    EXPECT_EQ(channel.ReadSize(&width, &height), 0u);
    EXPECT_EQ(width, 110);
    EXPECT_EQ(height, 110);
}

TEST_F(DriverChannelSimTest, TestMoveAndResizeChangeNothing) {
    sim::MachineBuilder().WindowsNt(5, 0).FamilyDisplay().Install();
    CMonitorChannel channel;
    ASSERT_EQ(channel.Open("DISPLAY"), kChannelOpen);
    EXPECT_EQ(channel.TestMove(10, 10), 0u);
    EXPECT_NE(channel.TestMove(60, 0), 0u);
    EXPECT_EQ(channel.TestResize(-10, 0), 0u);
    EXPECT_NE(channel.TestResize(0, 100), 0u);
    EXPECT_EQ(MonitorLayout().geometry.x, 0);
    EXPECT_EQ(MonitorLayout().geometry.width, 100);
    // A failed read is answered without a test.
    Driver().FailEscape(sim::kEscGeometry);
    EXPECT_EQ(channel.TestMove(1, 1), sim::kStatusInjected);
    LONG x = 99, y = 99;
    EXPECT_NE(channel.ReadPosition(&x, &y), 0u);
    EXPECT_EQ(x, 99);
}

TEST_F(DriverChannelSimTest, GammaOffTheGridIsRefusedWithoutAWrite) {
    sim::MachineBuilder().WindowsNt(5, 0).FamilyDisplay().Install();
    CMonitorChannel channel;
    ASSERT_EQ(channel.Open("DISPLAY"), kChannelOpen);
    LONG minimum = 0, maximum = 0, step = 0;
    channel.GetGammaRangeValue(0, &minimum);
    channel.GetGammaRangeValue(1, &maximum);
    channel.GetGammaRangeValue(2, &step);
    EXPECT_EQ(minimum, 50);
    EXPECT_EQ(maximum, 300);
    EXPECT_EQ(step, 10);

    for (LONG refused : {40, 310, 105, -2147483647 - 1, 2147483647}) {
        size_t from = Driver().Requests().size();
        EXPECT_FALSE(channel.SetGamma(refused, true)) << refused;
        for (const auto& request : RequestsOf(sim::kEscAdjust, from)) {
            EXPECT_EQ(request.record.flags, kEscRead);
        }
    }
    ASSERT_TRUE(channel.SetGamma(120, true));
    EXPECT_EQ(MonitorLayout().adjust.values[sim::AdjustValueSlot(sim::kAdjustGamma)], 120);
    ASSERT_TRUE(channel.SetGamma(300, false));
    LONG gamma = 0;
    channel.GetGamma(&gamma);
    EXPECT_EQ(gamma, 300);

    // A record that cannot be read leaves the range value as it was.
    Driver().FailEscape(sim::kEscAdjust);
    LONG untouched = 7;
    channel.GetGammaRangeValue(0, &untouched);
    EXPECT_EQ(untouched, 7);
    EXPECT_FALSE(channel.SetGamma(120, true));
}

TEST_F(DriverChannelSimTest, GammaStepZeroAcceptsOnlyTheMinimum) {
    sim::DisplayLayout layout;
    auto& range =
        layout.units[sim::kUnitMonitor].adjust.ranges[sim::AdjustRangeSlot(sim::kAdjustGamma)];
    range = {50, 300, 0};
    sim::MachineBuilder().WindowsNt(5, 0).Display(layout).Install();
    CMonitorChannel channel;
    ASSERT_EQ(channel.Open("DISPLAY"), kChannelOpen);
    EXPECT_FALSE(channel.SetGamma(60, true));
    EXPECT_TRUE(channel.SetGamma(50, true));
}

TEST_F(DriverChannelSimTest, ProbeBestModeKeepsTheLargestSupported) {
    sim::DisplayLayout layout;
    layout.units[sim::kUnitMonitor].probeMaxWidth = 1280;
    layout.units[sim::kUnitMonitor].probeMaxHeight = 1024;
    sim::MachineBuilder().WindowsNt(5, 0).Display(layout).Install();
    CMonitorChannel channel;
    ASSERT_EQ(channel.Open("DISPLAY"), kChannelOpen);
    size_t from = Driver().Requests().size();
    DWORD width = 0, height = 0;
    ASSERT_TRUE(channel.ProbeBestMode(&width, &height, kUnitMonitor));
    EXPECT_EQ(width, 1280u);
    EXPECT_EQ(height, 1024u);
    auto probes = RequestsOf(sim::kEscModeProbe, from);
    ASSERT_EQ(probes.size(), 8u); // the walk runs to the end
    for (const auto& probe : probes) {
        EXPECT_EQ(probe.record.status, kEscNoAnswer); // preset like every request
        EXPECT_EQ(PayloadOf<sim::ModeProbeRecord>(probe).refresh, 60);
        EXPECT_EQ(PayloadOf<sim::ModeProbeRecord>(probe).depth, 16);
    }
    // Nothing supported: the outputs stay.
    Driver().FailEscape(sim::kEscModeProbe);
    width = height = 1;
    EXPECT_FALSE(channel.ProbeBestMode(&width, &height, kUnitMonitor));
    EXPECT_EQ(width, 1u);
}

TEST_F(DriverChannelSimTest, FamilyDriverIsToldByTheReservedUnit) {
    sim::MachineBuilder()
        .WindowsNt(5, 0)
        .FamilyDisplay()
        .ForeignDisplay()
        .DriverlessDisplay()
        .Install();
    const std::pair<const char*, bool> cases[] = {
        {"\\\\.\\Display1", true}, {"\\\\.\\Display2", false}, {"\\\\.\\Display3", false}};
    for (const auto& [name, family] : cases) {
        CDeviceContext dc(CreateDCA(name, name, nullptr, nullptr));
        ASSERT_TRUE(dc.IsValid()) << name;
        EXPECT_EQ(IsFamilyDriver(dc.Get()), family) << name;
    }
    // The driver information must answer first.
    sim::MachineBuilder()
        .WindowsNt(5, 0)
        .FamilyDisplay()
        .FailEscape(1, sim::kEscDriverInfo)
        .Install();
    CDeviceContext dc(CreateDCA("DISPLAY", "DISPLAY", nullptr, nullptr));
    EXPECT_FALSE(IsFamilyDriver(dc.Get()));
}

TEST_F(DriverChannelSimTest, CommandsAnswerOnlyTheQuery) {
    sim::DisplayLayout layout;
    layout.units[sim::kUnitTv] = sim::DisplayLayout::TvUnit();
    layout.units[sim::kUnitTv].tvFirst = 11;
    layout.units[sim::kUnitTv].tvSecond = 22;
    layout.units[sim::kUnitFlatPanel] = sim::DisplayLayout::FlatPanelUnit();
    sim::MachineBuilder().WindowsNt(5, 0).Display(layout).Install();
    CMonitorChannel channel;
    ASSERT_EQ(channel.Open("DISPLAY"), kChannelOpen);
    DWORD a = 0, b = 0, value = 0;
    ASSERT_TRUE(channel.TvCommand(3, &a, &b));
    EXPECT_EQ(a, 11u);
    EXPECT_EQ(b, 22u);
    ASSERT_TRUE(channel.LcdControl(3, &value));
    EXPECT_EQ(value, 1u);
    EXPECT_EQ(Driver().LastLcdCommand(), 3u);
    Driver().FailEscape(sim::kEscTvCommand);
    EXPECT_FALSE(channel.TvCommand(3, &a, &b));
    EXPECT_EQ(a, 0xFFFFFFFFu);
    EXPECT_EQ(b, 0xFFFFFFFFu);

    EXPECT_EQ(channel.SendGlobalValue(0x1234), 0u);
    ASSERT_FALSE(Driver().GlobalValues().empty());
    EXPECT_EQ(Driver().GlobalValues().back(), 0x1234u);
    EXPECT_TRUE(channel.SetOutputStateCommitted(3));
    EXPECT_EQ(MonitorLayout().outputState, 3u);
}

} // namespace
