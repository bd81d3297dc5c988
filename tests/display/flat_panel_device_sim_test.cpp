// The flat panel against the simulated display driver's flat-panel unit: Verify, the slot order,
// the panel control word, the output modes, the picture moves, the hardware read, Apply and the
// panel settings, the largest mode, the stored values and LCDFunction with its debug messages.
#include "display/flat_panel_device.h"

#include <string>
#include <vector>

#include "sim/display_driver.h"
#include "sim/display_set.h"
#include "sim/machine.h"
#include "sim/machine_builder.h"
#include "tests/support/simulated_display.h"
#include "tests/support/registry_probe.h"
#include "tests/support/slot_call.h"
#include "tests/support/system_test.h"

namespace {

sim::DisplayDriver& Driver() {
    return *sim::Machine::Current().Displays().Display(1);
}

sim::UnitLayout& PanelUnit() {
    return Driver().Layout().units.at(sim::kUnitFlatPanel);
}

const std::string kStars = "*******************\n";

class FlatPanelDeviceSimTest : public SystemTest {
protected:
    // A display with a monitor and a flat panel on NT 4 (the panel opens on "Display"); change
    // lets a test adjust the panel's unit first.
    static void Install(void (*change)(sim::UnitLayout&) = nullptr, int platformClass = 2001) {
        sim::DisplayLayout layout;
        layout.units[sim::kUnitFlatPanel] = sim::DisplayLayout::FlatPanelUnit();
        if (change != nullptr) {
            change(layout.units[sim::kUnitFlatPanel]);
        }
        sim::MachineBuilder().PlatformClass(platformClass).Display(layout).Install();
    }
    static CFlatPanelDevice* Make() {
        auto* panel = new CFlatPanelDevice;
        panel->AddRef();
        return panel;
    }
    static CFlatPanelDevice* MakeRead() {
        CFlatPanelDevice* panel = Make();
        EXPECT_EQ(panel->ReadHardware(0), S_OK);
        return panel;
    }
    static IDisplayPersist* Persist(CFlatPanelDevice* panel) { return panel; }
    static std::vector<std::string> DebugLines() { return sim::Machine::Current().Debug().Lines(); }
};

TEST_F(FlatPanelDeviceSimTest, VerifyAnswersEachDetectionStatus) {
    const struct {
        const char* what;
        void (*change)(sim::UnitLayout&);
        HRESULT result;
        DWORD reason;
    } cases[] = {
        {"open", nullptr, S_OK, 0},
        {"inactive (1006)", [](sim::UnitLayout& unit) { unit.outputState = 0; }, S_OK,
         REASON_DEVICE_INACTIVE},
    };
    for (const auto& c : cases) {
        Install(c.change);
        CFlatPanelDevice* panel = Make();
        panel->Detect();
        DWORD reason = 7;
        EXPECT_EQ(panel->Verify(0, &reason), c.result) << c.what;
        EXPECT_EQ(reason, c.reason) << c.what;
        panel->Release();
    }
    // 16 colours (2000) is not usable for the panel.
    sim::DisplayLayout layout;
    layout.units[sim::kUnitFlatPanel] = sim::DisplayLayout::FlatPanelUnit();
    layout.modes.push_back({640, 480, 4, 60, false});
    layout.current = layout.modes.back();
    sim::MachineBuilder().PlatformClass(2001).Display(layout).Install();
    CFlatPanelDevice* panel = Make();
    panel->Detect();
    DWORD reason = 7;
    EXPECT_EQ(panel->Verify(0, &reason), S_FALSE);
    EXPECT_EQ(reason, DWORD{REASON_NOT_USABLE});
    panel->Release();
}

TEST_F(FlatPanelDeviceSimTest, SlotsAnswerByRawNumber) {
    Install();
    CFlatPanelDevice* panel = MakeRead();
    IFlatPanelDevice* device = panel;
    const struct {
        int slot;
        int arguments;
        HRESULT result;
    } slots[] = {
        {7, 2, E_NOTIMPL},  {10, 2, E_NOTIMPL}, {18, 1, S_OK},      {23, 5, E_NOTIMPL},
        {29, 4, E_NOTIMPL}, {32, 4, E_NOTIMPL}, {33, 2, E_NOTIMPL}, {34, 3, E_NOTIMPL},
        {35, 4, S_OK},      {36, 0, S_OK},      {37, 0, S_OK},      {38, 0, S_OK},
        {39, 0, S_OK},
    };
    for (const auto& s : slots) {
        EXPECT_EQ(CallSlotWithZeros(device, s.slot, s.arguments), s.result) << "slot " << s.slot;
    }
    LONG width = 0, height = 0;
    EXPECT_EQ(CallSlot(device, 4, &width, &height), S_OK); // GetMaxResolution
    EXPECT_EQ(width, 1280);
    EXPECT_EQ(height, 1024);
    LONG value = -1;
    EXPECT_EQ(CallSlot(device, 40, DWORD{3}, &value), S_OK); // LCDFunction
    EXPECT_NE(value, 0);
    IDisplayDevice* primary = panel;
    EXPECT_EQ(CallSlot(primary, 3, static_cast<CLSID*>(nullptr)), E_UNEXPECTED);
    CLSID classId{};
    EXPECT_EQ(CallSlot(primary, 3, &classId), S_OK);
    EXPECT_TRUE(IsEqualCLSID(classId, CLSID_FlatPanelDevice));
    panel->Release();
}

TEST_F(FlatPanelDeviceSimTest, PanelControlWordIsOnlyEverOred) {
    Install();
    CFlatPanelDevice* panel = MakeRead();
    LONG value = -1;
    EXPECT_EQ(panel->GetScaling(&value), S_OK);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(panel->SetScaling(1, FALSE), S_OK);
    EXPECT_EQ(panel->SetScaling(0, TRUE), S_OK);
    EXPECT_EQ(panel->GetScaling(&value), S_OK);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(panel->GetOrientation(&value), S_OK);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(panel->SetOrientation(2, TRUE), S_OK);
    EXPECT_EQ(panel->GetOrientation(&value), S_OK);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(panel->SetOrientation(1, TRUE), S_OK);
    EXPECT_EQ(panel->GetOrientation(&value), S_OK);
    EXPECT_EQ(value, 1);
    panel->Release();

    // Without the scaling control (word 20, bit 0) its slots are closed; orientation is not.
    Install([](sim::UnitLayout& unit) { unit.capabilities.features2 = 0x2; });
    panel = MakeRead();
    EXPECT_EQ(panel->SetScaling(1, TRUE), E_UNEXPECTED);
    EXPECT_EQ(panel->GetScaling(&value), E_UNEXPECTED);
    EXPECT_EQ(panel->HasScaling(), E_UNEXPECTED);
    EXPECT_EQ(panel->HasOrientation(), S_OK);
    panel->Release();
}

TEST_F(FlatPanelDeviceSimTest, OutputModesActOnTwoBits) {
    Install();
    CFlatPanelDevice* panel = MakeRead(); // output state 1: bit 0 alone has no code
    DWORD code = 0;
    EXPECT_EQ(panel->GetOutputMode(&code), E_UNEXPECTED);
    EXPECT_EQ(panel->SetOutputMode(OUTPUT_MODE_BOTH_ON, TRUE), S_OK);
    EXPECT_EQ(PanelUnit().outputState, 0x3u);
    EXPECT_EQ(panel->SetOutputMode(OUTPUT_MODE_ON, FALSE), S_OK);
    EXPECT_EQ(panel->GetOutputMode(&code), S_OK);
    EXPECT_EQ(code, DWORD{OUTPUT_MODE_BOTH_ON}) << "1014 leaves bit 1 set";
    EXPECT_EQ(panel->SetOutputMode(OUTPUT_MODE_UNCHANGED, FALSE), S_OK);
    EXPECT_EQ(panel->SetOutputMode(OUTPUT_MODE_REFUSED, TRUE), E_UNEXPECTED);
    EXPECT_EQ(panel->SetOutputMode(OUTPUT_MODE_OFF, TRUE), S_OK);
    EXPECT_EQ(PanelUnit().outputState, 0x0u);
    EXPECT_EQ(panel->GetOutputMode(&code), S_OK);
    EXPECT_EQ(code, DWORD{OUTPUT_MODE_OFF});
    panel->Release();

    // The enumeration's end leaves the index at 3 where "Display" is not opened by default.
    for (int platformClass : {2001, 2002}) {
        Install(nullptr, platformClass);
        auto* numbered = new CFlatPanelDevice(1);
        numbered->AddRef();
        ASSERT_EQ(numbered->ReadHardware(0), S_OK) << platformClass;
        std::vector<DWORD> codes;
        DWORD index = 0;
        while (numbered->EnumOutputMode(&code, &index) == S_OK) {
            codes.push_back(code);
        }
        EXPECT_EQ(codes, (std::vector<DWORD>{OUTPUT_MODE_OFF, OUTPUT_MODE_BOTH_ON}));
        EXPECT_EQ(index, platformClass == 2002 ? 3u : 2u) << platformClass;
        numbered->Release();
    }
}

// Slots 14 to 17 move the picture by their step without commit, all four behind the position
// gate; a move the driver refuses answers E_UNEXPECTED and leaves the picture where it was.
TEST_F(FlatPanelDeviceSimTest, MovesGoByTheirStepsUncommittedBehindThePositionGate) {
    const struct {
        const char* what;
        HRESULT (CFlatPanelDevice::*move)(BOOL);
        BOOL fine;
        int32_t dx, dy;
    } cases[] = {
        {"up", &CFlatPanelDevice::MoveUp, FALSE, 0, -5},
        {"up fine", &CFlatPanelDevice::MoveUp, TRUE, 0, -1},
        {"down", &CFlatPanelDevice::MoveDown, FALSE, 0, 5},
        {"down fine", &CFlatPanelDevice::MoveDown, TRUE, 0, 1},
        {"left", &CFlatPanelDevice::MoveLeft, FALSE, -7, 0},
        {"left fine", &CFlatPanelDevice::MoveLeft, TRUE, -1, 0},
        {"right", &CFlatPanelDevice::MoveRight, FALSE, 7, 0},
        {"right fine", &CFlatPanelDevice::MoveRight, TRUE, 1, 0},
    };
    auto writes = [](size_t from) {
        std::vector<sim::DisplayDriver::Request> found;
        for (const auto& request : RequestsOf(sim::kEscGeometry, from)) {
            if ((request.record.flags & sim::kFlagRead) == 0) {
                found.push_back(request);
            }
        }
        return found;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Install();
        CFlatPanelDevice* panel = MakeRead();
        sim::GeometryLayout& g = PanelUnit().geometry;
        const sim::GeometryLayout before = g;
        size_t from = Driver().Requests().size();
        EXPECT_EQ((panel->*c.move)(c.fine), S_OK);
        EXPECT_EQ(g.x - before.x, c.dx);
        EXPECT_EQ(g.y - before.y, c.dy);
        auto sent = writes(from);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].record.unit, sim::kUnitFlatPanel);
        EXPECT_EQ(sent[0].record.flags, 0u) << "not committed";

        // At the edge the move goes one step past the driver's limit.
        g.x = c.dx < 0 ? g.minX : c.dx > 0 ? g.maxX : 0;
        g.y = c.dy < 0 ? g.minY : c.dy > 0 ? g.maxY : 0;
        const sim::GeometryLayout edge = g;
        EXPECT_EQ((panel->*c.move)(c.fine), E_UNEXPECTED);
        EXPECT_EQ(g.x, edge.x);
        EXPECT_EQ(g.y, edge.y);
        panel->Release();

        Install([](sim::UnitLayout& unit) { unit.capabilities.caps &= ~sim::kCapPosition; });
        panel = MakeRead();
        from = Driver().Requests().size();
        EXPECT_EQ((panel->*c.move)(c.fine), E_UNEXPECTED) << "no position capability";
        EXPECT_TRUE(RequestsOf(sim::kEscGeometry, from).empty());
        panel->Release();
    }
}

TEST_F(FlatPanelDeviceSimTest, ReadHardwareAndApplyNeedAUsableDetection) {
    Install([](sim::UnitLayout& unit) { unit.outputState = 0; });
    CFlatPanelDevice* panel = MakeRead(); // 1006 is usable
    LONG depth = 0, width = 0, height = 0;
    panel->GetColourDepth(&depth);
    panel->GetResolution(&width, &height);
    EXPECT_EQ(depth, 16);
    EXPECT_EQ(width, 1024);
    EXPECT_EQ(height, 768);
    EXPECT_EQ(Persist(panel)->Apply(0), S_OK);
    // A second detection finds the channel open (status 1): neither runs any more.
    EXPECT_EQ(panel->ReadHardware(0), E_UNEXPECTED);
    EXPECT_EQ(Persist(panel)->Apply(0), E_UNEXPECTED);
    panel->Release();
    // A panel that was only made detects at Apply; the gamma it holds, 0, is refused.
    CFlatPanelDevice* fresh = Make();
    EXPECT_EQ(Persist(fresh)->Apply(0), E_UNEXPECTED);
    fresh->Release();
}

TEST_F(FlatPanelDeviceSimTest, ApplySendsStoredGammaAndPanelSettings) {
    Install();
    CFlatPanelDevice* panel = MakeRead();
    for (const char* name : {"Scaling", "Orientation"}) {
        WriteNumber(HKEY_CURRENT_USER, ScratchKey(), name, 1);
    }
    WriteNumber(HKEY_CURRENT_USER, ScratchKey(), "Gamma", 150);
    ASSERT_EQ(Persist(panel)->Load(ScratchKey().c_str(), HKEY_CURRENT_USER), S_OK);
    EXPECT_EQ(Persist(panel)->Apply(0), S_OK);
    LONG value = 0;
    panel->GetGamma(&value);
    EXPECT_EQ(value, 150);
    panel->GetScaling(&value);
    EXPECT_EQ(value, 1);
    panel->GetOrientation(&value);
    EXPECT_EQ(value, 1);
    panel->Release();
}

// A panel loaded from a store (never read from the hardware) sends what it holds: its Apply
// detects it and reads the panel's capabilities first, so the held values are not mistaken for
// ones without a control and replaced by the panel's current settings.
TEST_F(FlatPanelDeviceSimTest, ALoadedPanelAppliesWhatItHolds) {
    Install();
    const int gamma = sim::AdjustValueSlot(sim::kAdjustGamma);
    PanelUnit().adjust.values[gamma] = 250;
    for (const char* name : {"Scaling", "Orientation"}) {
        WriteNumber(HKEY_CURRENT_USER, ScratchKey(), name, 1);
    }
    WriteNumber(HKEY_CURRENT_USER, ScratchKey(), "Gamma", 150);
    CFlatPanelDevice* loaded = Make();
    ASSERT_EQ(Persist(loaded)->Load(ScratchKey().c_str(), HKEY_CURRENT_USER), S_OK);
    EXPECT_EQ(Persist(loaded)->Apply(0), S_OK);
    EXPECT_EQ(PanelUnit().adjust.values[gamma], 150);
    // Scaling and orientation live in the object's panel control word (no escape carries it).
    LONG value = 0;
    EXPECT_EQ(loaded->GetScaling(&value), S_OK);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(loaded->GetOrientation(&value), S_OK);
    EXPECT_EQ(value, 1);
    const std::string saved = ScratchKey() + "\\Saved";
    ASSERT_EQ(Persist(loaded)->Save(saved.c_str(), HKEY_CURRENT_USER), S_OK);
    DWORD stored = 0;
    EXPECT_TRUE(ReadNumber(HKEY_CURRENT_USER, saved, "Gamma", &stored));
    EXPECT_EQ(stored, 150u);
    loaded->Release();
}

// A panel with the orientation control but none for scaling: Apply sets the orientation and
// succeeds; the missing scaling control does not end it.
TEST_F(FlatPanelDeviceSimTest, ApplySetsTheControlsThePanelHas) {
    Install([](sim::UnitLayout& unit) { unit.capabilities.features2 = 0x2; }); // orientation
    WriteNumber(HKEY_CURRENT_USER, ScratchKey(), "Orientation", 1);
    WriteNumber(HKEY_CURRENT_USER, ScratchKey(), "Scaling", 1);
    WriteNumber(HKEY_CURRENT_USER, ScratchKey(), "Gamma", 150);
    CFlatPanelDevice* panel = Make();
    ASSERT_EQ(Persist(panel)->Load(ScratchKey().c_str(), HKEY_CURRENT_USER), S_OK);
    EXPECT_EQ(Persist(panel)->Apply(0), S_OK);
    LONG value = 0;
    EXPECT_EQ(panel->GetOrientation(&value), S_OK);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(panel->GetScaling(&value), E_UNEXPECTED) << "no scaling control";
    panel->Release();
}

TEST_F(FlatPanelDeviceSimTest, ReadPanelSettingsTakesOnlyWhatHasNoControl) {
    Install([](sim::UnitLayout& unit) { unit.capabilities.caps = sim::kCapOnOff; });
    CFlatPanelDevice* panel = MakeRead();
    for (const char* name : {"Gamma", "Scaling", "Orientation"}) {
        WriteNumber(HKEY_CURRENT_USER, ScratchKey(), name, 7);
    }
    ASSERT_EQ(Persist(panel)->Load(ScratchKey().c_str(), HKEY_CURRENT_USER), S_OK);
    EXPECT_EQ(panel->ReadPanelSettings(), S_OK);
    const std::string saved = ScratchKey() + "\\Saved";
    ASSERT_EQ(Persist(panel)->Save(saved.c_str(), HKEY_CURRENT_USER), S_OK);
    auto number = [&](const char* name) {
        DWORD n = 0xDEAD;
        ReadNumber(HKEY_CURRENT_USER, saved, name, &n);
        return n;
    };
    EXPECT_EQ(number("Gamma"), 100u) << "no gamma control: the channel's";
    EXPECT_EQ(number("Scaling"), 7u) << "scaling control present: kept";
    EXPECT_EQ(number("Orientation"), 7u);
    EXPECT_EQ(number("ColourDepth"), 0xDEADu) << "not stored";
    std::string text;
    EXPECT_TRUE(ReadText(HKEY_CURRENT_USER, saved, "Description", &text));
    EXPECT_EQ(text, "Monitor");
    panel->Release();
}

// Slot 20 sets the held scaling and orientation whatever they answer, then, with its flag, writes
// the held gamma, validated against the driver's range and committed; a refused gamma answers
// E_UNEXPECTED. Without the flag no gamma request is sent.
TEST_F(FlatPanelDeviceSimTest, ApplyPanelSettingsWritesTheHeldGammaOnlyWithItsFlag) {
    struct Case {
        const char* what;
        uint32_t controls; // word 20 of the capability block: bit 0 scaling, bit 1 orientation
        DWORD gamma;       // held; the driver's is 100 on a grid of 10 from 50 to 300
        BOOL withGamma;
        HRESULT result;
        std::vector<uint32_t> adjusts; // the flags of each gamma request sent
        int32_t driverGamma;
        LONG scaling, orientation; // afterwards; -1: no such control
    };
    const std::vector<uint32_t> written = {sim::kFlagRead, sim::kFlagCommit};
    const std::vector<uint32_t> readOnly = {sim::kFlagRead};
    const Case cases[] = {
        {"with gamma", 0x3, 150, TRUE, S_OK, written, 150, 1, 1},
        {"without gamma", 0x3, 150, FALSE, S_OK, {}, 100, 1, 1},
        {"gamma off the grid", 0x3, 155, TRUE, E_UNEXPECTED, readOnly, 100, 1, 1},
        {"gamma past the maximum", 0x3, 310, TRUE, E_UNEXPECTED, readOnly, 100, 1, 1},
        {"no scaling control", 0x2, 150, TRUE, S_OK, written, 150, -1, 1},
    };
    const int gammaSlot = sim::AdjustValueSlot(sim::kAdjustGamma);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Install();
        PanelUnit().capabilities.features2 = c.controls;
        CFlatPanelDevice* panel = MakeRead();
        WriteNumber(HKEY_CURRENT_USER, ScratchKey(), "Scaling", 1);
        WriteNumber(HKEY_CURRENT_USER, ScratchKey(), "Orientation", 1);
        WriteNumber(HKEY_CURRENT_USER, ScratchKey(), "Gamma", c.gamma);
        ASSERT_EQ(Persist(panel)->Load(ScratchKey().c_str(), HKEY_CURRENT_USER), S_OK);
        const size_t from = Driver().Requests().size();
        EXPECT_EQ(panel->ApplyPanelSettings(c.withGamma), c.result);
        std::vector<uint32_t> adjusts;
        for (const auto& request : RequestsOf(sim::kEscAdjust, from)) {
            adjusts.push_back(request.record.flags);
        }
        EXPECT_EQ(adjusts, c.adjusts);
        EXPECT_EQ(PanelUnit().adjust.values[gammaSlot], c.driverGamma);
        LONG value = -1;
        EXPECT_EQ(panel->GetScaling(&value) == S_OK ? value : -1, c.scaling);
        value = -1;
        EXPECT_EQ(panel->GetOrientation(&value) == S_OK ? value : -1, c.orientation);
        panel->Release();
    }
}

TEST_F(FlatPanelDeviceSimTest, GetMaxResolutionIsTheLargestProbedMode) {
    Install([](sim::UnitLayout& unit) {
        unit.probeMaxWidth = 800;
        unit.probeMaxHeight = 600;
    });
    CFlatPanelDevice* panel = MakeRead();
    LONG width = 0, height = 0;
    EXPECT_EQ(panel->GetMaxResolution(&width, &height), S_OK);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    panel->Release();
    Install([](sim::UnitLayout& unit) { unit.probeMaxWidth = unit.probeMaxHeight = 100; });
    panel = MakeRead();
    width = height = 9;
    EXPECT_EQ(panel->GetMaxResolution(&width, &height), E_UNEXPECTED);
    EXPECT_EQ(width, 9);
    panel->Release();
}

TEST_F(FlatPanelDeviceSimTest, CloneCarriesTheStoredValuesButNotTheDetection) {
    Install();
    Driver().FailEscape(sim::kEscOutputState); // status 1008
    CFlatPanelDevice* panel = Make();
    const struct {
        const char* name;
        DWORD value;
    } stored[] = {{"Gamma", 130}, {"Scaling", 1}, {"Orientation", 5}};
    for (const auto& value : stored) {
        WriteNumber(HKEY_CURRENT_USER, ScratchKey(), value.name, value.value);
    }
    ASSERT_EQ(Persist(panel)->Load(ScratchKey().c_str(), HKEY_CURRENT_USER), S_OK);
    panel->Detect();
    DWORD reason = 0;
    EXPECT_EQ(panel->Verify(0, &reason), S_FALSE);
    EXPECT_EQ(reason, DWORD{REASON_DEVICE_ABSENT});
    IDisplayDevice* clone = nullptr;
    ASSERT_EQ(static_cast<IDisplayDevice*>(panel)->Clone(&clone), S_OK);
    auto* copy = static_cast<CFlatPanelDevice*>(clone);
    EXPECT_EQ(copy->Verify(0, &reason), S_OK) << "detection status 0";
    const std::string saved = ScratchKey() + "\\Clone";
    ASSERT_EQ(Persist(copy)->Save(saved.c_str(), HKEY_CURRENT_USER), S_OK);
    for (const auto& value : stored) {
        DWORD n = 0;
        EXPECT_TRUE(ReadNumber(HKEY_CURRENT_USER, saved, value.name, &n)) << value.name;
        EXPECT_EQ(n, value.value) << value.name;
    }
    copy->Release();
    panel->Release();
}

TEST_F(FlatPanelDeviceSimTest, LcdFunctionWritesItsMessagesOneCallEach) {
    const struct {
        const char* what;
        void (*change)(sim::UnitLayout&);
        bool failDriver;
        DWORD command;
        HRESULT result;
        std::vector<std::string> lines;
        uint32_t sent; // the LCD command the driver received last (0: none)
    } cases[] = {
        {"sense, panel present",
         nullptr,
         false,
         3,
         S_OK,
         {kStars, "LCDFunction calling driver function LCDCONTROL_SENSE\n", kStars, kStars,
          "LCDFunction driver escape command returned SUCCESS\n", "Sense for LCD returned TRUE\n",
          kStars},
         3},
        {"sense, no panel",
         [](sim::UnitLayout& unit) { unit.panelSensed = false; },
         false,
         3,
         S_OK,
         {kStars, "LCDFunction calling driver function LCDCONTROL_SENSE\n", kStars, kStars,
          "LCDFunction driver escape command returned SUCCESS\n", "Sense for LCD returned FALSE\n",
          kStars},
         3},
        {"force on",
         nullptr,
         false,
         1,
         S_OK,
         {kStars, "LCDFunction calling driver function LCDCONTROL_FORCEON\n", kStars, kStars,
          "LCDFunction driver escape command returned SUCCESS\n", kStars},
         1},
        {"force off, driver fails",
         nullptr,
         true,
         2,
         E_UNEXPECTED,
         {kStars, "LCDFunction calling driver function LCDCONTROL_FORCEOFF\n", kStars, kStars,
          "LCDFunction driver escape command returned FAILURE\n", kStars},
         0},
        // Sent all the same; this driver refuses it.
        {"unknown command",
         nullptr,
         false,
         7,
         E_UNEXPECTED,
         {kStars, "LCDFunction passed unknown command\n", kStars, kStars,
          "LCDFunction driver escape command returned FAILURE\n", kStars},
         7},
        {"no on/off capability",
         [](sim::UnitLayout& unit) { unit.capabilities.caps = 0; },
         false,
         1,
         E_UNEXPECTED,
         {kStars,
          "LCDFunction returning unexpectedly - DLCAPS_ONOFF not present in LCD sCaps "
          "structure.\n",
          kStars},
         0},
    };
    for (const auto& c : cases) {
        Install(c.change);
        CFlatPanelDevice* panel = MakeRead();
        if (c.failDriver) {
            Driver().FailEscape(sim::kEscLcdControl);
        }
        sim::Machine::Current().Debug().Clear();
        LONG value = 0;
        EXPECT_EQ(panel->LCDFunction(c.command, &value), c.result) << c.what;
        EXPECT_EQ(DebugLines(), c.lines) << c.what;
        EXPECT_EQ(Driver().LastLcdCommand(), c.sent) << c.what;
        if (c.command == 3) {
            EXPECT_EQ(value != 0, c.change == nullptr) << c.what;
        }
        panel->Release();
    }
}

} // namespace
