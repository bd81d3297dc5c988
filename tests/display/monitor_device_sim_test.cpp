// The monitor against the simulated display driver: detection and Verify, the hardware read,
// Apply, the mode-key enumerations, DirectDraw's modes and mode changes, geometry, gamma, the
// output mode and the global value with its retries on the virtual clock.
#include "display/monitor_device.h"

#include <string>
#include <vector>

#include "foundation/com_ptr.h"
#include "sim/display_driver.h"
#include "sim/display_set.h"
#include "sim/machine.h"
#include "sim/machine_builder.h"
#include "tests/support/registry_probe.h"
#include "tests/support/simulated_display.h"
#include "tests/support/slot_call.h"
#include "tests/support/system_test.h"

namespace {

sim::DisplayDriver& Driver(int number = 1) {
    return *sim::Machine::Current().Displays().Display(number);
}

sim::UnitLayout& MonitorUnit() {
    return Driver().Layout().units.at(sim::kUnitMonitor);
}

class MonitorDeviceSimTest : public SystemTest {
protected:
    // A monitor holding one reference, made with a display number (0: without one).
    static CMonitorDevice* Make(WORD displayNumber = 0) {
        auto* monitor = displayNumber != 0 ? new CMonitorDevice(displayNumber) : new CMonitorDevice;
        monitor->AddRef();
        return monitor;
    }
    // A monitor on a family display that has read its hardware.
    static CMonitorDevice* MakeRead(WORD displayNumber = 0) {
        CMonitorDevice* monitor = Make(displayNumber);
        EXPECT_EQ(monitor->ReadHardware(0), S_OK);
        return monitor;
    }
    static IDisplayPersist* Persist(CMonitorDevice* monitor) { return monitor; }

    // The stored number as Save writes it.
    DWORD Saved(CMonitorDevice* monitor, const char* name) const {
        EXPECT_EQ(Persist(monitor)->Save(ScratchKey().c_str(), HKEY_CURRENT_USER), S_OK);
        DWORD number = 0xDEADBEEF;
        EXPECT_TRUE(ReadNumber(HKEY_CURRENT_USER, ScratchKey(), name, &number)) << name;
        return number;
    }

    static std::vector<LONG> RefreshRates(CMonitorDevice* monitor, LONG depth, DWORD width,
                                          DWORD height) {
        std::vector<LONG> rates;
        DWORD_PTR cursor = 0;
        LONG rate = 0;
        while (monitor->EnumRefreshRates(&rate, &cursor, depth, width, height) == S_OK) {
            rates.push_back(rate);
        }
        EXPECT_EQ(monitor->EnumRefreshRates(nullptr, &cursor, 0, 0, 0), S_OK);
        EXPECT_EQ(cursor, 0u);
        return rates;
    }
};

TEST_F(MonitorDeviceSimTest, VerifyAnswersEachDetectionStatus) {
    const struct {
        const char* what;
        void (*build)(sim::MachineBuilder&);
        HRESULT result;
        DWORD reason;
    } cases[] = {
        {"family driver", [](sim::MachineBuilder& b) { b.FamilyDisplay(); }, S_OK, 0},
        {"9x without configuration manager",
         [](sim::MachineBuilder& b) { b.Windows9x(0, 950).FamilyDisplay(); }, S_FALSE,
         REASON_NO_CONFIG_MANAGER},
        {"no output state",
         [](sim::MachineBuilder& b) { b.FamilyDisplay().FailEscape(1, sim::kEscOutputState); },
         S_FALSE, REASON_DEVICE_ABSENT},
        {"16 colours",
         [](sim::MachineBuilder& b) {
             sim::DisplayLayout layout;
             layout.modes.push_back({640, 480, 4, 60, false});
             layout.current = layout.modes.back();
             b.Display(layout);
         },
         S_FALSE, REASON_16_COLOUR_MODE},
        {"output inactive (1006)",
         [](sim::MachineBuilder& b) {
             sim::DisplayLayout layout;
             layout.units[sim::kUnitMonitor].outputState = 0;
             b.Display(layout);
         },
         S_FALSE, REASON_NOT_USABLE},
        {"no driver", [](sim::MachineBuilder& b) { b.DriverlessDisplay(); }, S_FALSE,
         REASON_NOT_USABLE},
    };
    for (const auto& c : cases) {
        sim::MachineBuilder builder;
        builder.PlatformClass(2001);
        c.build(builder);
        builder.Install();
        CMonitorDevice* monitor = Make();
        monitor->Detect();
        DWORD reason = 7;
        EXPECT_EQ(monitor->Verify(0, &reason), c.result) << c.what;
        EXPECT_EQ(reason, c.reason) << c.what;
        monitor->Release();
    }
}

TEST_F(MonitorDeviceSimTest, DetectChoosesTheDisplayNameByNumberAndPlatform) {
    // A display without unit names: unit 0 is unknown (1002), the display's own name opens.
    sim::DisplayLayout layout;
    layout.unitNames = 0;
    sim::MachineBuilder().PlatformClass(2002).Display(layout).Install();
    CMonitorDevice* numbered = Make(1);
    numbered->Detect();
    DWORD reason = 7;
    EXPECT_EQ(numbered->Verify(0, &reason), S_OK);
    // A second Detect finds the channel open: status 1.
    numbered->Detect();
    EXPECT_EQ(numbered->Verify(0, &reason), S_FALSE);
    EXPECT_EQ(reason, DWORD{REASON_NOT_USABLE});
    numbered->Release();

    // Without a display number on a numbered platform nothing is opened: status 1.
    const size_t before = Driver().Requests().size();
    CMonitorDevice* plain = Make();
    plain->Detect();
    EXPECT_EQ(plain->Verify(0, &reason), S_FALSE);
    EXPECT_EQ(reason, DWORD{REASON_NOT_USABLE});
    EXPECT_EQ(Driver().Requests().size(), before);
    plain->Release();
}

TEST_F(MonitorDeviceSimTest, ReadHardwareTakesTheDriversSettings) {
    sim::DisplayLayout layout;
    layout.current = {800, 600, 32, 75, false};
    layout.refreshKind = 2;
    layout.units[sim::kUnitMonitor].geometry.x = 4;
    layout.units[sim::kUnitMonitor].geometry.y = -6;
    layout.units[sim::kUnitMonitor].geometry.width = 120;
    layout.units[sim::kUnitMonitor].geometry.height = 90;
    sim::MachineBuilder().PlatformClass(2001).Display(layout).Install();
    CMonitorDevice* monitor = MakeRead();
    LONG value = 0, other = 0;
    BYTE kind = 9;
    monitor->GetColourDepth(&value);
    EXPECT_EQ(value, 32);
    monitor->GetResolution(&value, &other);
    EXPECT_EQ(value, 800);
    EXPECT_EQ(other, 600);
    monitor->GetRefreshRate(&value, &kind);
    EXPECT_EQ(value, 75);
    EXPECT_EQ(kind, 1); // the driver's kind 2
    EXPECT_EQ(Saved(monitor, "Gamma"), 100u);
    EXPECT_EQ(Saved(monitor, "ScreenPosX"), 4u);
    EXPECT_EQ(Saved(monitor, "ScreenPosY"), static_cast<DWORD>(-6));
    EXPECT_EQ(Saved(monitor, "ScreenSizeX"), 120u);
    EXPECT_EQ(Saved(monitor, "ScreenSizeY"), 90u);
    // The gates are open now.
    DWORD code = 0;
    EXPECT_EQ(monitor->GetOutputMode(&code), S_OK);
    EXPECT_EQ(code, DWORD{OUTPUT_MODE_ON});
    monitor->Release();
}

TEST_F(MonitorDeviceSimTest, ReadHardwareOfAnInactiveOutputKeepsOnlyTheGeometry) {
    sim::DisplayLayout layout;
    layout.units[sim::kUnitMonitor].outputState = 0;
    sim::MachineBuilder().PlatformClass(2001).Display(layout).Install();
    CMonitorDevice* monitor = Make();
    const char* names[] = {"ColourDepth",  "ResolutionX", "ResolutionY", "RefreshRate",
                           "RefreshFlags", "Gamma",       "ScreenPosX",  "ScreenPosY",
                           "ScreenSizeX",  "ScreenSizeY"};
    for (const char* name : names) {
        WriteNumber(HKEY_CURRENT_USER, ScratchKey(), name, 3);
    }
    ASSERT_EQ(Persist(monitor)->Load(ScratchKey().c_str(), HKEY_CURRENT_USER), S_OK);
    EXPECT_EQ(monitor->ReadHardware(0), S_OK);
    for (size_t i = 0; i < std::size(names); ++i) {
        EXPECT_EQ(Saved(monitor, names[i]), i < 6 ? 0u : 3u) << names[i];
    }
    // The capability block was not copied: the gates stay closed.
    DWORD code = 0;
    EXPECT_EQ(monitor->GetOutputMode(&code), E_UNEXPECTED);
    monitor->Release();
}

TEST_F(MonitorDeviceSimTest, ReadHardwareReportsAFailedRead) {
    sim::MachineBuilder()
        .PlatformClass(2001)
        .FamilyDisplay()
        .FailEscape(1, sim::kEscGeometry)
        .Install();
    CMonitorDevice* monitor = Make();
    EXPECT_EQ(monitor->ReadHardware(0), E_UNEXPECTED);
    LONG depth = 0;
    monitor->GetColourDepth(&depth);
    EXPECT_EQ(depth, 16); // the other reads still ran
    monitor->Release();
}

TEST_F(MonitorDeviceSimTest, ApplySetsModeRateGeometryAndGamma) {
    sim::MachineBuilder().PlatformClass(2001).FamilyDisplay().Install();
    CMonitorDevice* monitor = MakeRead();
    monitor->SetColourDepth(32, FALSE);
    monitor->SetResolution(800, 600, FALSE);
    monitor->SetRefreshRate(75, FALSE);
    EXPECT_EQ(Persist(monitor)->Apply(0), S_OK);
    const sim::DisplayMode applied{800, 600, 32, 75, false};
    EXPECT_EQ(Driver().CurrentMode(), applied);
    // The gamma write comes last and gives the result.
    Driver().FailEscape(sim::kEscAdjust);
    EXPECT_EQ(Persist(monitor)->Apply(0), E_UNEXPECTED);
    monitor->Release();
}

TEST_F(MonitorDeviceSimTest, ApplyPutsBackTheHeldGeometryAndGamma) {
    sim::MachineBuilder().PlatformClass(2001).FamilyDisplay().Install();
    CMonitorDevice* held = MakeRead();
    const DWORD x = Saved(held, "ScreenPosX");
    const DWORD width = Saved(held, "ScreenSizeX");
    const DWORD gamma = Saved(held, "Gamma");
    // Another object changes the hardware: the picture moves and grows, gamma goes to an end of
    // its range.
    CMonitorDevice* other = MakeRead();
    EXPECT_EQ(other->MoveRight(FALSE), S_OK);
    EXPECT_EQ(other->GrowWidth(FALSE), S_OK);
    LONG changedGamma = 0;
    DWORD index = 0;
    ASSERT_EQ(other->GetGammaRange(&changedGamma, &index), S_OK);
    if (static_cast<DWORD>(changedGamma) == gamma) {
        index = 1;
        ASSERT_EQ(other->GetGammaRange(&changedGamma, &index), S_OK);
    }
    ASSERT_NE(static_cast<DWORD>(changedGamma), gamma);
    EXPECT_EQ(other->SetGamma(changedGamma, TRUE), S_OK);
    CMonitorDevice* changed = MakeRead();
    EXPECT_NE(Saved(changed, "ScreenPosX"), x);
    EXPECT_NE(Saved(changed, "ScreenSizeX"), width);
    EXPECT_EQ(Saved(changed, "Gamma"), static_cast<DWORD>(changedGamma));

    EXPECT_EQ(Persist(held)->Apply(0), S_OK);
    // The held values are unchanged and are what the hardware shows now.
    EXPECT_EQ(Saved(held, "ScreenPosX"), x);
    EXPECT_EQ(Saved(held, "Gamma"), gamma);
    CMonitorDevice* restored = MakeRead();
    EXPECT_EQ(Saved(restored, "ScreenPosX"), x);
    EXPECT_EQ(Saved(restored, "ScreenSizeX"), width);
    EXPECT_EQ(Saved(restored, "Gamma"), gamma);
    for (CMonitorDevice* monitor : {held, other, changed, restored}) {
        monitor->Release();
    }
}

TEST_F(MonitorDeviceSimTest, ColourDepthsComeFromModesOrDirectDrawModesBySize) {
    sim::DisplayLayout layout;
    layout.modes = {{320, 200, 8, 60, false},
                    {640, 480, 16, 60, false},
                    {1024, 768, 16, 60, false},
                    {1024, 768, 32, 60, false}};
    layout.current = layout.modes[2];
    sim::MachineBuilder().PlatformClass(2001).Display(layout).Install();
    CMonitorDevice* monitor = MakeRead();
    const struct {
        DWORD width, height;
        std::vector<LONG> depths;
    } cases[] = {{640, 400, {8}}, {640, 480, {16, 32}}, {320, 200, {8}}};
    for (const auto& c : cases) {
        std::vector<LONG> depths;
        DWORD_PTR cursor = 0;
        LONG depth = 0;
        while (monitor->EnumColourDepths(&depth, &cursor, c.width, c.height) == S_OK) {
            depths.push_back(depth);
        }
        EXPECT_EQ(cursor, 0u) << "the list is released at its end";
        EXPECT_EQ(depths, c.depths) << c.width << "x" << c.height;
    }
    // A reset call in the middle releases the list.
    DWORD_PTR cursor = 0;
    LONG depth = 0;
    ASSERT_EQ(monitor->EnumColourDepths(&depth, &cursor, 800, 600), S_OK);
    EXPECT_NE(cursor, 0u);
    EXPECT_EQ(monitor->EnumColourDepths(nullptr, &cursor, 0, 0), S_OK);
    EXPECT_EQ(cursor, 0u);
    monitor->Release();
}

// On NT 4 the driver reports its key below "\Registry\Machine\"; the lists read the same key.
TEST_F(MonitorDeviceSimTest, ResolutionsComeFromTheDepthsKey) {
    for (int platformClass : {2001, 2002, 1001}) {
        sim::MachineBuilder()
            .PlatformClass(platformClass)
            .ConfigManager()
            .FamilyDisplay()
            .Install();
        CMonitorDevice* monitor = MakeRead(platformClass == 2002 ? 1 : 0);
        for (DWORD depth : {16u, 0u}) { // 0: the display's current depth, 16
            std::vector<std::pair<LONG, LONG>> sizes;
            DWORD_PTR cursor = 0;
            LONG width = 0, height = 0;
            while (monitor->EnumResolutions(&width, &height, &cursor, depth) == S_OK) {
                sizes.emplace_back(width, height);
            }
            EXPECT_EQ(cursor, 0u);
            const std::vector<std::pair<LONG, LONG>> expected = {
                {1024, 768}, {1280, 1024}, {640, 480}, {800, 600}};
            EXPECT_EQ(sizes, expected) << "class " << platformClass << ", depth " << depth;
        }
        monitor->Release();
    }
}

TEST_F(MonitorDeviceSimTest, RefreshRatesStartWithTheSpecialValuesAndKeepOnlyAcceptedOnes) {
    sim::DisplayLayout layout;
    layout.modes = {{1024, 768, 16, 60, false}, {1024, 768, 16, 75, false},
                    {1024, 768, 16, 87, true},  {800, 600, 16, 56, false},
                    {800, 600, 16, 60, false},  {800, 600, 16, 72, false}};
    layout.current = layout.modes[0];
    sim::MachineBuilder().PlatformClass(2001).Display(layout).Install();
    CMonitorDevice* monitor = MakeRead();
    EXPECT_EQ(RefreshRates(monitor, 16, 1024, 768), (std::vector<LONG>{-1, 0, 60, 75, -87}));
    // The rates are tested against the current mode, not the arguments: 800x600 offers 56, 60
    // and 72, of which 1024x768 accepts only 60.
    EXPECT_EQ(RefreshRates(monitor, 16, 800, 600), (std::vector<LONG>{-1, 0, 60}));
    // A size without rates ends after the special values, the list left for the reset call.
    DWORD_PTR cursor = 2;
    LONG rate = 0;
    EXPECT_EQ(monitor->EnumRefreshRates(&rate, &cursor, 16, 1600, 1200), E_UNEXPECTED);
    EXPECT_GT(cursor, 2u);
    EXPECT_EQ(monitor->EnumRefreshRates(nullptr, &cursor, 0, 0, 0), S_OK);
    EXPECT_EQ(cursor, 0u);
    monitor->Release();
}

TEST_F(MonitorDeviceSimTest, EnumerationsRefuseADriverKeyPathTooLongForTheirBuffer) {
    sim::DisplayLayout layout;
    layout.identityKeyText = std::string(300, 'K');
    sim::MachineBuilder().PlatformClass(2001).Display(layout).Install();
    CMonitorDevice* monitor = MakeRead();
    DWORD_PTR cursor = 0;
    LONG value = 0, other = 0;
    EXPECT_EQ(monitor->EnumColourDepths(&value, &cursor, 800, 600), E_UNEXPECTED);
    EXPECT_EQ(monitor->EnumColourDepths(nullptr, &cursor, 0, 0), S_OK);
    EXPECT_EQ(monitor->EnumResolutions(&value, &other, &cursor, 16), E_UNEXPECTED);
    EXPECT_EQ(monitor->EnumResolutions(nullptr, nullptr, &cursor, 0), S_OK);
    cursor = 2;
    EXPECT_EQ(monitor->EnumRefreshRates(&value, &cursor, 16, 800, 600), E_UNEXPECTED);
    EXPECT_EQ(monitor->EnumRefreshRates(nullptr, &cursor, 0, 0, 0), S_OK);
    EXPECT_EQ(cursor, 0u);
    monitor->Release();
}

TEST_F(MonitorDeviceSimTest, DirectDrawModesAreGatheredOncePerObject) {
    sim::DisplayLayout layout;
    layout.modes = {{640, 480, 8, 60, false},
                    {640, 480, 8, 75, false},
                    {800, 600, 16, 60, false},
                    {1024, 768, 16, 60, false}};
    layout.current = layout.modes[3];
    sim::MachineBuilder().PlatformClass(2001).Display(layout).Install();
    CMonitorDevice* monitor = Make();
    auto listed = [&] {
        std::vector<std::pair<DWORD, DWORD>> modes;
        DWORD index = 0, width = 0, height = 0;
        while (monitor->EnumDirectDrawModes(&width, &height, &index, 0) == S_OK) {
            modes.emplace_back(width, height);
        }
        EXPECT_EQ(index, modes.size());
        return modes;
    };
    const std::vector<std::pair<DWORD, DWORD>> expected = {{640, 480}, {800, 600}, {1024, 768}};
    EXPECT_EQ(listed(), expected);
    EXPECT_EQ(sim::Machine::Current().Displays().DirectDrawObjects(), 1);
    Driver().Layout().modes.pop_back();
    EXPECT_EQ(listed(), expected);
    // An index past the list, and one in the middle.
    DWORD index = 2, width = 0, height = 0;
    EXPECT_EQ(monitor->EnumDirectDrawModes(&width, &height, &index, 0), S_OK);
    EXPECT_EQ(width, 1024u);
    EXPECT_EQ(monitor->EnumDirectDrawModes(&width, &height, &index, 0), E_UNEXPECTED);
    monitor->Release();
    EXPECT_EQ(sim::Machine::Current().Displays().DirectDrawObjects(), 0);
}

TEST_F(MonitorDeviceSimTest, DirectDrawModesFailWhenDirectDrawCannotBeMade) {
    sim::MachineBuilder().PlatformClass(2001).FamilyDisplay().Install();
    sim::Machine::Current().Displays().FailDirectDrawCreate(DDERR_GENERIC);
    CMonitorDevice* monitor = Make();
    DWORD index = 0, width = 0, height = 0;
    EXPECT_EQ(monitor->EnumDirectDrawModes(&width, &height, &index, 0), E_UNEXPECTED);
    EXPECT_EQ(index, 0u);
    // Without the DirectDraw interface no mode is set.
    EXPECT_EQ(monitor->SetDirectDrawMode(800, 600, TRUE), E_UNEXPECTED);
    monitor->Release();
}

TEST_F(MonitorDeviceSimTest, SetDirectDrawModeChangesAndRestoresTheMode) {
    sim::MachineBuilder().PlatformClass(2001).FamilyDisplay().Install();
    CMonitorDevice* monitor = MakeRead(); // 1024x768, 16 bits
    DWORD index = 0, width = 0, height = 0;
    ASSERT_EQ(monitor->EnumDirectDrawModes(&width, &height, &index, 0), S_OK);
    EXPECT_EQ(monitor->SetDirectDrawMode(800, 600, TRUE), E_NOTIMPL);
    EXPECT_EQ(Driver().CurrentMode().width, 800u);
    EXPECT_EQ(Driver().CurrentMode().depth, 16u);
    LONG storedWidth = 0, storedHeight = 0;
    monitor->GetResolution(&storedWidth, &storedHeight);
    EXPECT_EQ(storedWidth, 800);
    // Width 0 restores the mode; the stored resolution becomes the channel's cached one.
    EXPECT_EQ(monitor->SetDirectDrawMode(0, 0, TRUE), E_NOTIMPL);
    EXPECT_EQ(Driver().CurrentMode().width, 1024u);
    monitor->GetResolution(&storedWidth, &storedHeight);
    EXPECT_EQ(storedWidth, 1024);
    EXPECT_EQ(storedHeight, 768);
    // A mode the display does not offer is DirectDraw's failure.
    EXPECT_EQ(monitor->SetDirectDrawMode(799, 600, TRUE), E_UNEXPECTED);
    // Without apply it only stores.
    EXPECT_EQ(monitor->SetDirectDrawMode(640, 480, FALSE), E_NOTIMPL);
    EXPECT_EQ(Driver().CurrentMode().width, 1024u);
    monitor->Release();
}

TEST_F(MonitorDeviceSimTest, DirectDrawCallbackFollowsTheEnumerationProtocol) {
    CLockedList list;
    DDSURFACEDESC description{};
    description.dwSize = sizeof description;
    description.dwWidth = 720;
    description.dwHeight = 576;
    EXPECT_EQ(CMonitorDevice::CollectDirectDrawMode(nullptr, &list), DDENUMRET_CANCEL);
    EXPECT_EQ(CMonitorDevice::CollectDirectDrawMode(&description, nullptr), DDENUMRET_OK);
    DDSURFACEDESC other = description;
    other.dwSize = sizeof other - 4;
    EXPECT_EQ(CMonitorDevice::CollectDirectDrawMode(&other, &list), DDENUMRET_CANCEL);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(CMonitorDevice::CollectDirectDrawMode(&description, &list), DDENUMRET_OK);
    ASSERT_EQ(list.GetCount(), 1);
    auto* item = reinterpret_cast<DWORD*>(list.GetData(list.First()));
    EXPECT_EQ(item[0], 720u);
    EXPECT_EQ(item[1], 576u);
    ::operator delete(item); // the item of 8 bytes the callback made
    list.RemoveHead();
}

TEST_F(MonitorDeviceSimTest, MovesAndResizesReachTheDriverByTheirSteps) {
    sim::MachineBuilder().PlatformClass(2001).FamilyDisplay().Install();
    CMonitorDevice* monitor = MakeRead();
    const sim::GeometryLayout& g = MonitorUnit().geometry;
    const struct {
        const char* what;
        HRESULT (CMonitorDevice::*call)(BOOL);
        BOOL fine;
        int32_t dx, dy, dwidth, dheight;
    } cases[] = {
        {"up", &CMonitorDevice::MoveUp, FALSE, 0, -5, 0, 0},
        {"up fine", &CMonitorDevice::MoveUp, TRUE, 0, -1, 0, 0},
        {"down", &CMonitorDevice::MoveDown, FALSE, 0, 5, 0, 0},
        {"left", &CMonitorDevice::MoveLeft, FALSE, -7, 0, 0, 0},
        {"right fine", &CMonitorDevice::MoveRight, TRUE, 1, 0, 0, 0},
        {"narrower", &CMonitorDevice::ShrinkWidth, FALSE, 0, 0, -10, 0},
        {"wider fine", &CMonitorDevice::GrowWidth, TRUE, 0, 0, 3, 0},
        {"shorter", &CMonitorDevice::ShrinkHeight, FALSE, 0, 0, 0, -7},
        {"taller fine", &CMonitorDevice::GrowHeight, TRUE, 0, 0, 0, 2},
    };
    for (const auto& c : cases) {
        const sim::GeometryLayout before = g;
        EXPECT_EQ((monitor->*c.call)(c.fine), S_OK) << c.what;
        EXPECT_EQ(g.x - before.x, c.dx) << c.what;
        EXPECT_EQ(g.y - before.y, c.dy) << c.what;
        EXPECT_EQ(g.width - before.width, c.dwidth) << c.what;
        EXPECT_EQ(g.height - before.height, c.dheight) << c.what;
    }
    monitor->Release();
}

TEST_F(MonitorDeviceSimTest, TestsMarkTheDirectionsTheDriverRefuses) {
    sim::DisplayLayout layout;
    layout.units[sim::kUnitMonitor].geometry.y = -48;     // 2 below the top edge
    layout.units[sim::kUnitMonitor].geometry.width = 145; // 5 below the widest
    sim::MachineBuilder().PlatformClass(2001).Display(layout).Install();
    CMonitorDevice* monitor = MakeRead();
    DWORD mask = 0xFF;
    EXPECT_EQ(monitor->TestMoves(FALSE, &mask), S_OK);
    EXPECT_EQ(mask, 0x1u);
    EXPECT_EQ(monitor->TestMoves(TRUE, &mask), S_OK);
    EXPECT_EQ(mask, 0x0u);
    EXPECT_EQ(monitor->TestResizes(FALSE, &mask), S_OK);
    EXPECT_EQ(mask, 0x1u);
    EXPECT_EQ(monitor->TestResizes(TRUE, &mask), S_OK);
    EXPECT_EQ(mask, 0x0u);
    EXPECT_EQ(MonitorUnit().geometry.y, -48) << "a test changes nothing";
    monitor->Release();
}

TEST_F(MonitorDeviceSimTest, MoveDownHasNoGateAndMoveUpHas) {
    sim::DisplayLayout layout;
    layout.units[sim::kUnitMonitor].capabilities.caps = sim::kCapOnOff | sim::kCapGamma;
    sim::MachineBuilder().PlatformClass(2001).Display(layout).Install();
    CMonitorDevice* monitor = MakeRead();
    EXPECT_EQ(monitor->MoveUp(FALSE), E_UNEXPECTED);
    EXPECT_EQ(MonitorUnit().geometry.y, 0);
    EXPECT_EQ(monitor->MoveDown(FALSE), S_OK);
    EXPECT_EQ(MonitorUnit().geometry.y, 5);
    monitor->Release();
}

// Slot 33 sends geometry command 8 (flag nonzero) or 4 with flags 0 and no values, behind the
// position gate; what the driver answers is not reported.
TEST_F(MonitorDeviceSimTest, SendPositionCommandSendsItsItemBehindThePositionGate) {
    const uint32_t allCaps = sim::DisplayLayout::MonitorUnit().capabilities.caps;
    const struct {
        const char* what;
        uint32_t caps;
        bool driverFails;
        BOOL flag;
        HRESULT result;
        int32_t item; // the command sent; 0: nothing reaches the driver
    } cases[] = {
        {"flag set", allCaps, false, TRUE, S_OK, sim::kGeometryCommand2},
        {"any nonzero flag", allCaps, false, 2, S_OK, sim::kGeometryCommand2},
        {"flag clear", allCaps, false, FALSE, S_OK, sim::kGeometryCommand1},
        {"driver refuses", allCaps, true, FALSE, S_OK, sim::kGeometryCommand1},
        {"no position capability", allCaps & ~sim::kCapPosition, false, TRUE, E_UNEXPECTED, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim::DisplayLayout layout;
        layout.units[sim::kUnitMonitor].capabilities.caps = c.caps;
        sim::MachineBuilder().PlatformClass(2001).Display(layout).Install();
        CMonitorDevice* monitor = MakeRead();
        if (c.driverFails) {
            Driver().FailEscape(sim::kEscGeometry);
        }
        const size_t from = Driver().Requests().size();
        EXPECT_EQ(monitor->SendPositionCommand(c.flag), c.result);
        const auto sent = RequestsOf(sim::kEscGeometry, from);
        if (c.item == 0) {
            EXPECT_TRUE(sent.empty());
        } else {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].record.unit, sim::kUnitMonitor);
            EXPECT_EQ(sent[0].record.flags, 0u);
            const auto record = PayloadOf<sim::GeometryRecord>(sent[0]);
            EXPECT_EQ(record.item, c.item);
            EXPECT_EQ(record.x | record.y | record.width | record.height, 0);
            EXPECT_EQ(sent[0].status, c.driverFails ? sim::kStatusInjected : sim::kStatusDone);
        }
        monitor->Release();
    }
}

TEST_F(MonitorDeviceSimTest, GeometryIsStoredAndAppliedAgain) {
    sim::MachineBuilder().PlatformClass(2001).FamilyDisplay().Install();
    CMonitorDevice* monitor = MakeRead();
    sim::GeometryLayout& g = MonitorUnit().geometry;
    g.x = 10;
    g.y = -20;
    g.width = 130;
    g.height = 70;
    EXPECT_EQ(monitor->StoreGeometry(), S_OK);
    EXPECT_EQ(Saved(monitor, "ScreenPosX"), 10u);
    EXPECT_EQ(Saved(monitor, "ScreenSizeY"), 70u);
    g.x = g.y = 0;
    g.width = g.height = 100;
    EXPECT_EQ(monitor->ApplyGeometry(FALSE), S_OK);
    EXPECT_EQ(g.x, 10);
    EXPECT_EQ(g.y, -20);
    EXPECT_EQ(g.width, 130);
    EXPECT_EQ(g.height, 70);
    EXPECT_EQ(monitor->ApplyGeometry(TRUE), S_OK); // gamma 100 is on the grid
    monitor->Release();
}

TEST_F(MonitorDeviceSimTest, GammaGoesToTheDriverOnlyWithApplyAndIsNotStored) {
    sim::MachineBuilder().PlatformClass(2001).FamilyDisplay().Install();
    CMonitorDevice* monitor = MakeRead();
    const size_t adjusts = Driver().RequestCount(sim::kEscAdjust);
    EXPECT_EQ(monitor->SetGamma(200, FALSE), S_OK);
    EXPECT_EQ(Driver().RequestCount(sim::kEscAdjust), adjusts);
    EXPECT_EQ(monitor->SetGamma(200, TRUE), S_OK);
    LONG value = 0;
    monitor->GetGamma(&value);
    EXPECT_EQ(value, 200);
    EXPECT_EQ(Saved(monitor, "Gamma"), 100u) << "the stored gamma is the one read";
    EXPECT_EQ(monitor->SetGamma(205, TRUE), E_UNEXPECTED);
    // The range: minimum, maximum, step, then the index resets.
    DWORD index = 0;
    LONG range[3] = {};
    for (LONG& part : range) {
        EXPECT_EQ(monitor->GetGammaRange(&part, &index), S_OK);
    }
    EXPECT_EQ(range[0], 50);
    EXPECT_EQ(range[1], 300);
    EXPECT_EQ(range[2], 10);
    EXPECT_EQ(monitor->GetGammaRange(&value, &index), E_UNEXPECTED);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(monitor->ReadGamma(), S_OK);
    monitor->Release();
}

TEST_F(MonitorDeviceSimTest, OutputModeSwitchesBitZero) {
    sim::MachineBuilder().PlatformClass(2001).FamilyDisplay().Install();
    CMonitorDevice* monitor = MakeRead();
    MonitorUnit().outputState = 0x5;
    EXPECT_EQ(monitor->SetOutputMode(OUTPUT_MODE_OFF, TRUE), S_OK);
    EXPECT_EQ(MonitorUnit().outputState, 0x0u) << "the whole word is sent";
    DWORD code = 0;
    EXPECT_EQ(monitor->GetOutputMode(&code), S_OK);
    EXPECT_EQ(code, DWORD{OUTPUT_MODE_OFF});
    EXPECT_EQ(monitor->SetOutputMode(OUTPUT_MODE_BOTH_ON, TRUE), E_UNEXPECTED);
    EXPECT_EQ(monitor->SetOutputMode(OUTPUT_MODE_ON, FALSE), S_OK);
    EXPECT_EQ(MonitorUnit().outputState, 0x0u);
    EXPECT_EQ(monitor->GetOutputMode(&code), S_OK);
    EXPECT_EQ(code, DWORD{OUTPUT_MODE_ON});
    std::vector<DWORD> codes;
    DWORD index = 0;
    while (monitor->EnumOutputMode(&code, &index) == S_OK) {
        codes.push_back(code);
    }
    EXPECT_EQ(codes, (std::vector<DWORD>{OUTPUT_MODE_OFF, OUTPUT_MODE_ON}));
    monitor->Release();
}

TEST_F(MonitorDeviceSimTest, SendGlobalValueRetriesForFourSecondsOnTheVirtualClock) {
    sim::MachineBuilder().PlatformClass(2001).FamilyDisplay().Install();
    CMonitorDevice* monitor = MakeRead();
    const DWORD start = GetTickCount();
    IMonitorDevice* device = monitor;
    EXPECT_EQ(CallSlot(device, 39, DWORD{0x1234}), S_OK);
    EXPECT_EQ(Driver().GlobalValues(), (std::vector<uint32_t>{0x1234}));
    EXPECT_EQ(GetTickCount() - start, 0u);
    Driver().FailEscape(sim::kEscGlobalValue);
    const size_t before = Driver().RequestCount(sim::kEscGlobalValue);
    EXPECT_EQ(CallSlot(device, 39, DWORD{0x99}), E_UNEXPECTED);
    EXPECT_EQ(Driver().RequestCount(sim::kEscGlobalValue) - before, 8u);
    EXPECT_EQ(GetTickCount() - start, 4000u);
    monitor->Release();
}

} // namespace
