// The TV out against the simulated driver's TV unit, through its interface slots: detection and
// Verify, reading the hardware, the plain sets, the system word, the module-wide enumerations,
// output modes, moves, the mode probe, the TV command and Apply.
#include "tvvideo/tv_out_device.h"

#include <string>

#include "foundation/com_ptr.h"
#include "sim/display_driver.h"
#include "sim/display_set.h"
#include "sim/machine.h"
#include "sim/machine_builder.h"
#include "tests/support/registry_probe.h"
#include "tests/support/simulated_display.h"
#include "tests/support/system_test.h"

namespace {

// Looks the display up in the current machine on each call, so after a test installs another
// machine the helpers below reach the new one. A reference obtained before an Install() must not
// be used after it.
sim::DisplayDriver& Driver() {
    return *sim::Machine::Current().Displays().Display(1);
}

// The lookup uses at(), which throws when the unit is not there. A test that erases the TV unit
// must therefore not call this, or DriverValue(), afterwards.
sim::UnitLayout& TvLayout() {
    return Driver().Layout().units.at(sim::kUnitTv);
}

// Items are single bits such as 0x2 or 0x100, which AdjustValueSlot turns into an index. The
// result is a reference, so a test can preset the hardware before the device reads it and look at
// the same place after a set.
int32_t& DriverValue(uint32_t item) {
    return TvLayout().adjust.values[sim::AdjustValueSlot(item)];
}

// Counts over the driver's whole request log. A test takes the count before and after a call: an
// equal count shows that the call was refused without any write reaching the driver, which the
// driver's value alone would not prove.
size_t AdjustWrites() {
    size_t writes = 0;
    for (const auto& request : Driver().Requests()) {
        // Function 26 carries reads as well as writes of the adjustments, so the read flag has to
        // be clear for a request to count.
        if (request.record.function == 26 && (request.record.flags & sim::kFlagRead) == 0) {
            ++writes;
        }
    }
    return writes;
}

// Each test starts with the NT machine built here. Tests that need another platform install their
// own over it, and then have to set the TV unit's output state again.
class TvOutDeviceSimTest : public SystemTest {
protected:
    // An NT 5 machine whose display 1 has a monitor and an active TV unit.
    void SetUp() override {
        SystemTest::SetUp();
        sim::MachineBuilder()
            .WindowsNt()
            .FamilyDisplay({sim::kUnitMonitor, sim::kUnitTv})
            .Install();
        // Has to follow Install(), because TvLayout() reaches into whichever machine is installed
        // at that moment. Without the 1 the unit would count as inactive, and Verify would give
        // REASON_DEVICE_INACTIVE.
        TvLayout().outputState = 1;
    }

    // A TV out of display 1, as the card makes it.
    void Make(CComPtr<ITvOutDevice>& tv) {
        auto* device = new CTvOutDevice(1);
        // A failed ASSERT leaves only the function it stands in, which must return void. That is
        // why the device comes back through a parameter, and why a calling test carries on after a
        // failure here.
        ASSERT_EQ(device->QueryInterface(IID_ITvOutDevice, tv.ReceiveVoid()), S_OK);
    }
    // No Detect() goes before the read: ReadHardware on a fresh object reaches the TV unit by
    // itself. Tests that expect the read to fail use Make() instead, because the ASSERT here wants
    // S_OK.
    void MakeRead(CComPtr<ITvOutDevice>& tv) {
        Make(tv);
        ASSERT_EQ(Persist(tv)->ReadHardware(0), S_OK);
    }
    // The raw pointer is kept alive only by persist_, so it holds until the next Persist() call or
    // TearDown(). Use it within the same expression and do not keep it across a call for another
    // device.
    static IDisplayPersist* Persist(CComPtr<ITvOutDevice>& tv) {
        persist_.Reset();
        tv->QueryInterface(IID_IDisplayPersist, persist_.ReceiveVoid());
        return persist_.Get();
    }
    void TearDown() override {
        // The pointer is static and would outlive the fixture object, so the last interface is
        // released here, before the base class takes its surroundings down.
        persist_.Reset();
        SystemTest::TearDown();
    }

    static CComPtr<IDisplayPersist> persist_;
};
CComPtr<IDisplayPersist> TvOutDeviceSimTest::persist_;

TEST_F(TvOutDeviceSimTest, VerifyAnswersTheDetectionStatus) {
    // The prepare functions are lambdas without captures, so they convert to plain function
    // pointers. They change the machine through Driver() and TvLayout().
    struct Case {
        const char* what;
        void (*prepare)();
        HRESULT result;
        DWORD reason;
    };
    // S_OK comes with two different reasons: an inactive output is reported, but it does not make
    // the device fail Verify. A refused output state (function 11) and a missing unit both count
    // as absent, while refused capabilities (function 5) make the device unusable.
    const Case cases[] = {
        {"active output", [] {}, S_OK, 0},
        {"output not active", [] { TvLayout().outputState = 0; }, S_OK, REASON_DEVICE_INACTIVE},
        {"output state refused", [] { Driver().FailEscape(11, sim::kUnitTv); }, S_FALSE,
         REASON_DEVICE_ABSENT},
        {"no TV unit", [] { Driver().Layout().units.erase(sim::kUnitTv); }, S_FALSE,
         REASON_DEVICE_ABSENT},
        {"capabilities refused", [] { Driver().FailEscape(5, sim::kUnitTv); }, S_FALSE,
         REASON_NOT_USABLE},
        {"16 colours", [] { Driver().Layout().current.depth = 4; }, S_FALSE, REASON_16_COLOUR_MODE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new machine for each case, since an erased unit or an injected fault would otherwise
        // carry over into the next one.
        sim::MachineBuilder()
            .WindowsNt()
            .FamilyDisplay({sim::kUnitMonitor, sim::kUnitTv})
            .Install();
        TvLayout().outputState = 1;
        // Runs before the device is made, so detection already meets the changed driver.
        c.prepare();
        CComPtr<ITvOutDevice> tv;
        Make(tv);
        EXPECT_EQ(tv->Detect(), S_OK);
        // A value that no case expects. The first case thus shows that Verify writes 0 on success
        // and does not merely leave the variable alone.
        DWORD reason = 77;
        EXPECT_EQ(Persist(tv)->Verify(0, &reason), c.result);
        EXPECT_EQ(reason, c.reason);
    }
}

// Detect() answers S_OK in each case of the table above, whatever it found, so its outcome has to
// be asked from Verify. After a second detection not only Verify but also Apply and ReadHardware
// refuse.
TEST_F(TvOutDeviceSimTest, SecondDetectionLeavesTheDeviceUnusable) {
    CComPtr<ITvOutDevice> tv;
    Make(tv);
    tv->Detect();
    tv->Detect();
    DWORD reason = 0;
    EXPECT_EQ(Persist(tv)->Verify(0, &reason), S_FALSE);
    EXPECT_EQ(reason, static_cast<DWORD>(REASON_NOT_USABLE));
    EXPECT_EQ(Persist(tv)->Apply(0), E_UNEXPECTED);
    EXPECT_EQ(Persist(tv)->ReadHardware(0), E_UNEXPECTED);
}

// The display's unit 1 is unknown to the driver: the display's own name is opened instead.
TEST_F(TvOutDeviceSimTest, DetectionFallsBackToTheDisplayName) {
    // The driver answers for unit numbers below this value, so with 1 it knows unit 0 but not unit
    // 1, which the TV out asks for first.
    Driver().Layout().unitNames = 1;
    CComPtr<ITvOutDevice> tv;
    Make(tv);
    tv->Detect();
    DWORD reason = 1;
    EXPECT_EQ(Persist(tv)->Verify(0, &reason), S_OK);
}

TEST_F(TvOutDeviceSimTest, WithoutDisplayNumberNothingIsOpenedOnNumberedPlatforms) {
    CComPtr<ITvOutDevice> tv;
    // Made without a display number. The fixture's machine is NT, where such a device has no name
    // to open.
    auto* device = new CTvOutDevice;
    ASSERT_EQ(device->QueryInterface(IID_ITvOutDevice, tv.ReceiveVoid()), S_OK);
    tv->Detect();
    DWORD reason = 0;
    EXPECT_EQ(Persist(tv)->Verify(0, &reason), S_FALSE);
    EXPECT_EQ(reason, static_cast<DWORD>(REASON_NOT_USABLE));
    // An empty log shows that detection gave up before any request reached the driver, and not
    // because the driver refused one.
    EXPECT_EQ(Driver().Requests().size(), 0u);
}

TEST_F(TvOutDeviceSimTest, ReadHardwareTakesEverySettingAndSaveKeepsThem) {
    DriverValue(0x1) = 11;
    DriverValue(0x2) = 22;
    DriverValue(0x4) = 33;
    DriverValue(0x8) = -44;
    DriverValue(0x40) = 120;
    DriverValue(0x10) = 3;
    DriverValue(0x20) = 2;
    DriverValue(0x80) = 1;
    // The word is split on reading: 2 is saved as System and bit 31 as ScanMode 0x80000000, while
    // bit 30 shows up in neither.
    DriverValue(0x100) = static_cast<int32_t>(0xC0000002); // system 2, bit 30 and the scan bit
    TvLayout().geometry.x = 4;
    TvLayout().geometry.y = -6;
    CComPtr<ITvOutDevice> tv;
    // The read takes a snapshot, so the driver's values have to be in place before this.
    MakeRead(tv);

    ASSERT_EQ(Persist(tv)->Save(ScratchKey().c_str(), HKEY_CURRENT_USER), S_OK);
    // Registry numbers are unsigned, so negative settings are stored as their 32-bit pattern: -44
    // becomes 0xFFFFFFD4 and -6 becomes 0xFFFFFFFA.
    const struct {
        const char* name;
        DWORD value;
    } stored[] = {{"Brightness", 11},   {"Contrast", 22},  {"Saturation", 33},
                  {"Hue", DWORD(-44)},  {"Gamma", 120},    {"Sharpness", 3},
                  {"Signal", 1},        {"System", 2},     {"ScanMode", 2147483648u},
                  {"FlickerFilter", 2}, {"ScreenPosX", 4}, {"ScreenPosY", DWORD(-6)}};
    for (const auto& value : stored) {
        // Cleared for each name, so that a value missing from the key cannot pass with the number
        // of the one before it.
        DWORD number = 0;
        EXPECT_TRUE(ReadNumber(HKEY_CURRENT_USER, ScratchKey(), value.name, &number)) << value.name;
        EXPECT_EQ(number, value.value) << value.name;
    }
    std::string text;
    EXPECT_TRUE(ReadText(HKEY_CURRENT_USER, ScratchKey(), "Description", &text));
    EXPECT_EQ(text, "TV Out");

    // The getters answer with interface codes and not with the driver's numbers: the driver's
    // signal 1 is SIGNAL_SECOND, system 2 is TV_SYSTEM_1048, and a set bit 31 is SCAN_MODE_1061.
    DWORD code = 0;
    EXPECT_EQ(tv->GetSignal(&code), S_OK);
    EXPECT_EQ(code, static_cast<DWORD>(SIGNAL_SECOND));
    EXPECT_EQ(tv->GetSystem(&code), S_OK);
    EXPECT_EQ(code, static_cast<DWORD>(TV_SYSTEM_1048));
    EXPECT_EQ(tv->GetScanMode(&code), S_OK);
    EXPECT_EQ(code, static_cast<DWORD>(SCAN_MODE_1061));
    EXPECT_EQ(tv->GetOutputMode(&code), E_UNEXPECTED) << "bit 0 alone has no code";
}

TEST_F(TvOutDeviceSimTest, ReadHardwareAttemptsEveryReadAndReportsAFailure) {
    DriverValue(0x20) = 2;
    Driver().FailEscape(17, sim::kUnitTv); // the position
    CComPtr<ITvOutDevice> tv;
    Make(tv);
    // The one result covers all the reads. E_UNEXPECTED therefore does not mean that nothing was
    // taken: the flicker filter below holds the driver's 2.
    EXPECT_EQ(Persist(tv)->ReadHardware(0), E_UNEXPECTED);
    LONG flicker = 0;
    EXPECT_EQ(tv->GetFlickerFilter(&flicker), S_OK);
    EXPECT_EQ(flicker, 2) << "the reads after a failed one still run";
}

// A clone carries its source's read-failure marker, but its own reading of the hardware answers
// for itself. On the 9x line a device without a display number opens "Display".
TEST_F(TvOutDeviceSimTest, ACloneReadsTheHardwareAfresh) {
    // Replaces the fixture's NT machine. A device made without a number reads nothing on NT, so
    // this test needs the other platform.
    sim::MachineBuilder()
        .PlatformClass(1001)
        .ConfigManager()
        .FamilyDisplay({sim::kUnitMonitor, sim::kUnitTv})
        .Install();
    TvLayout().outputState = 1;
    Driver().FailEscape(17, sim::kUnitTv);
    CComPtr<ITvOutDevice> tv;
    auto* device = new CTvOutDevice;
    ASSERT_EQ(device->QueryInterface(IID_ITvOutDevice, tv.ReceiveVoid()), S_OK);
    EXPECT_EQ(Persist(tv)->ReadHardware(0), E_UNEXPECTED);
    // The fault is lifted before the clone reads, so an error from it could come only from state
    // carried over from its source.
    Driver().ClearEscapeFaults();
    CComPtr<IDisplayDevice> primary, clone;
    tv->QueryInterface(IID_IDisplayDevice, primary.ReceiveVoid());
    ASSERT_EQ(primary->Clone(clone.Receive()), S_OK);
    CComPtr<IDisplayPersist> persist;
    clone->QueryInterface(IID_IDisplayPersist, persist.ReceiveVoid());
    EXPECT_EQ(persist->ReadHardware(0), S_OK);
}

// On a platform of no known class the TV out is still read, and only sending is refused.
TEST_F(TvOutDeviceSimTest, AnUnknownPlatformReadsButDoesNotSend) {
    sim::MachineBuilder()
        .PlatformClass(0)
        .ConfigManager()
        .FamilyDisplay({sim::kUnitMonitor, sim::kUnitTv})
        .Install();
    TvLayout().outputState = 1;
    // Set before the read, so that the 12 returned below proves the driver was really reached on
    // this platform.
    DriverValue(0x1) = 12;
    CComPtr<ITvOutDevice> tv;
    auto* device = new CTvOutDevice;
    ASSERT_EQ(device->QueryInterface(IID_ITvOutDevice, tv.ReceiveVoid()), S_OK);
    EXPECT_EQ(Persist(tv)->ReadHardware(0), S_OK);
    LONG brightness = 0;
    EXPECT_EQ(tv->GetBrightness(&brightness), S_OK);
    EXPECT_EQ(brightness, 12);
    EXPECT_EQ(Persist(tv)->Apply(0), E_UNEXPECTED);
}

// With the position capability read: the position command's two items, and the range query's
// argument checks.
TEST_F(TvOutDeviceSimTest, PositionSlotsAnswerWithTheCapability) {
    CComPtr<ITvOutDevice> tv;
    MakeRead(tv);
    EXPECT_EQ(tv->IsPositionSupported(), S_OK);
    // Returns -1 while no geometry request has been sent, which avoids taking back() of an empty
    // list and makes the comparison fail instead.
    auto lastGeometryItem = [] {
        const auto requests = RequestsOf(sim::kEscGeometry);
        return requests.empty() ? -1 : PayloadOf<sim::GeometryRecord>(requests.back()).item;
    };
    EXPECT_EQ(tv->SendPositionCommand(TRUE), S_OK);
    EXPECT_EQ(lastGeometryItem(), sim::kGeometryCommand2);
    EXPECT_EQ(tv->SendPositionCommand(FALSE), S_OK);
    EXPECT_EQ(lastGeometryItem(), sim::kGeometryCommand1);

    LONG first = 0, second = 0;
    // Index 2 is the last part of the range. A successful call leaves it at 2, whereas both
    // refusals below, one for an index of 3 with a null output and one for two null outputs, set
    // it to 0.
    DWORD index = 2;
    EXPECT_EQ(tv->GetPositionRange(&first, &second, &index), S_OK);
    EXPECT_EQ(index, 2u);
    index = 3;
    EXPECT_EQ(tv->GetPositionRange(&first, nullptr, &index), E_UNEXPECTED);
    EXPECT_EQ(index, 0u);
    index = 1;
    EXPECT_EQ(tv->GetPositionRange(nullptr, nullptr, &index), E_UNEXPECTED);
    EXPECT_EQ(index, 0u);
}

TEST_F(TvOutDeviceSimTest, PlainSetsWriteFirstAndStoreOnlyWhatTheDriverTook) {
    CComPtr<ITvOutDevice> tv;
    MakeRead(tv);
    LONG value = 0;
    // With TRUE the driver is asked first, and the object takes the value only if it agreed. So 70
    // reaches both, the refused 170 reaches neither, and the later 170 with FALSE reaches the
    // object alone while the driver stays at 70.
    EXPECT_EQ(tv->SetContrast(70, TRUE), S_OK);
    EXPECT_EQ(DriverValue(0x2), 70);
    EXPECT_EQ(tv->SetContrast(170, TRUE), E_UNEXPECTED) << "outside the driver's range";
    EXPECT_EQ(tv->GetContrast(&value), S_OK);
    EXPECT_EQ(value, 70);
    EXPECT_EQ(tv->SetContrast(170, FALSE), S_OK) << "without apply only stored";
    EXPECT_EQ(tv->GetContrast(&value), S_OK);
    EXPECT_EQ(value, 170);
    EXPECT_EQ(DriverValue(0x2), 70);

    // The range query walks minimum, maximum and step of the item.
    TvLayout().adjust.ranges[sim::AdjustRangeSlot(0x8)] = {-90, 90, 3};
    // The call picks the part by the index and advances it: 0 gives -90, 1 gives 90 and 2 gives 3.
    // At 3 it refuses and leaves the index there, so the caller must reset it to walk again.
    DWORD index = 0;
    LONG part[3] = {};
    for (LONG& p : part) {
        EXPECT_EQ(tv->GetHueRange(&p, &index), S_OK);
    }
    EXPECT_EQ(part[0], -90);
    EXPECT_EQ(part[1], 90);
    EXPECT_EQ(part[2], 3);
    EXPECT_EQ(tv->GetHueRange(&value, &index), E_UNEXPECTED);
    EXPECT_EQ(index, 3u);
    index = 0;
    EXPECT_EQ(tv->GetHueRange(nullptr, &index), E_UNEXPECTED);
}

TEST_F(TvOutDeviceSimTest, GammaIsValidatedBeforeItIsWritten) {
    CComPtr<ITvOutDevice> tv;
    MakeRead(tv); // gamma 100 in 50..300, step 10
    // Taken after the read, so that the comparison below covers only the two refused sets.
    const size_t writes = AdjustWrites();
    LONG value = 0;
    // The grid starts at the minimum: 125 - 50 = 75 is no multiple of 10, while for 150 the
    // distance is 100 and the value passes.
    EXPECT_EQ(tv->SetGamma(125, TRUE), E_UNEXPECTED) << "off the step grid";
    EXPECT_EQ(tv->SetGamma(310, TRUE), E_UNEXPECTED) << "above the maximum";
    EXPECT_EQ(AdjustWrites(), writes);
    EXPECT_EQ(tv->GetGamma(&value), S_OK);
    EXPECT_EQ(value, 100);
    EXPECT_EQ(tv->SetGamma(150, TRUE), S_OK);
    EXPECT_EQ(DriverValue(0x40), 150);
    // Without apply the value is kept for Save and sent by a later Apply.
    EXPECT_EQ(tv->SetGamma(200, FALSE), S_OK);
    EXPECT_EQ(tv->GetGamma(&value), S_OK);
    EXPECT_EQ(value, 200);
    EXPECT_EQ(DriverValue(0x40), 150);
    EXPECT_EQ(Persist(tv)->Apply(0), S_OK);
    EXPECT_EQ(DriverValue(0x40), 200);

    // A null output is not an error for gamma: the call succeeds and puts the index back to 0, so
    // the next one starts at the minimum of 50. An index past the end is refused and also set to
    // 0.
    DWORD index = 5;
    EXPECT_EQ(tv->GetGammaRange(nullptr, &index), S_OK);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(tv->GetGammaRange(&value, &index), S_OK);
    EXPECT_EQ(value, 50);
    index = 9;
    EXPECT_EQ(tv->GetGammaRange(&value, &index), E_UNEXPECTED);
    EXPECT_EQ(index, 0u);

    // A step of 0 puts only the minimum on the grid.
    TvLayout().adjust.ranges[sim::AdjustRangeSlot(0x40)] = {50, 300, 0};
    // 60 would fit the earlier step of 10, so its refusal shows that SetGamma goes by the range
    // the driver has now and not by one kept from MakeRead().
    EXPECT_EQ(tv->SetGamma(60, TRUE), E_UNEXPECTED);
    EXPECT_EQ(tv->SetGamma(50, TRUE), S_OK);
    EXPECT_EQ(DriverValue(0x40), 50);
}

// System and scan mode share one driver word; each write keeps the other's bits.
TEST_F(TvOutDeviceSimTest, SystemAndScanModeShareTheSystemWord) {
    DriverValue(0x100) = static_cast<int32_t>(0xC0000001);
    CComPtr<ITvOutDevice> tv;
    MakeRead(tv);
    // The new system 0x20000005 replaces the old 1 while bits 31 and 30 stay, which makes
    // 0xE0000005. The scan mode below then clears only bit 31 and leaves 0x60000005.
    EXPECT_EQ(tv->SetSystem(TV_SYSTEM_NTSC_M_J, TRUE), S_OK);
    EXPECT_EQ(static_cast<uint32_t>(DriverValue(0x100)), 0xE0000005u);
    EXPECT_EQ(tv->SetScanMode(SCAN_MODE_1060, TRUE), S_OK);
    EXPECT_EQ(static_cast<uint32_t>(DriverValue(0x100)), 0x60000005u);
    EXPECT_EQ(tv->SetScanMode(4711, FALSE), S_OK) << "any other code is 1060";
    DWORD code = 0;
    EXPECT_EQ(tv->GetScanMode(&code), S_OK);
    EXPECT_EQ(code, static_cast<DWORD>(SCAN_MODE_1060));
    EXPECT_EQ(tv->GetSystem(&code), S_OK);
    EXPECT_EQ(code, static_cast<DWORD>(TV_SYSTEM_NTSC_M_J));
    EXPECT_EQ(tv->SetSystem(TV_SYSTEM_PAL_B, TRUE), E_UNEXPECTED) << "a video-in code";

    // A send that fails keeps the stored value.
    Driver().FailEscape(26, sim::kUnitTv);
    EXPECT_EQ(tv->SetSignal(SIGNAL_FIRST, TRUE), E_UNEXPECTED);
    EXPECT_EQ(tv->GetSignal(&code), S_OK);
    EXPECT_EQ(code, static_cast<DWORD>(SIGNAL_FIRST));
}

TEST_F(TvOutDeviceSimTest, SystemEnumerationIsSharedByEveryObject) {
    TvLayout().capabilities.features2 = 0x10 | 0x100 | 0x2;
    CComPtr<ITvOutDevice> first, second;
    MakeRead(first);
    // The second object is read from a new machine that offers the same systems, so either object
    // can carry on the walk that the other began.
    sim::MachineBuilder().WindowsNt().FamilyDisplay({sim::kUnitMonitor, sim::kUnitTv}).Install();
    TvLayout().outputState = 1;
    TvLayout().capabilities.features2 = 0x10 | 0x100 | 0x2;
    MakeRead(second);
    DWORD code = 0, count = 0;
    EXPECT_EQ(first->EnumSystem(&code, &count), S_OK);
    EXPECT_EQ(code, static_cast<DWORD>(TV_SYSTEM_1041));
    EXPECT_EQ(second->EnumSystem(&code, &count), S_OK) << "the cursor is the module's";
    EXPECT_EQ(code, static_cast<DWORD>(TV_SYSTEM_NTSC_M));
    EXPECT_EQ(count, 2u);
    // The walk has two answers here. The call after them refuses and sets the count to 0, and the
    // next one starts from the first system again.
    EXPECT_EQ(first->EnumSystem(&code, &count), E_UNEXPECTED);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(first->EnumSystem(&code, &count), S_OK);
    EXPECT_EQ(code, static_cast<DWORD>(TV_SYSTEM_1041));
    EXPECT_EQ(first->EnumSystem(nullptr, &count), E_UNEXPECTED) << "clears the cursor";
    EXPECT_EQ(first->EnumSystem(&code, &count), S_OK);
    EXPECT_EQ(code, static_cast<DWORD>(TV_SYSTEM_1041));
    // Clears the cursor, which belongs to the module and not to the object. Left as it is, it
    // would make a later enumeration in this process start at the second system.
    first->EnumSystem(nullptr, &count);

    EXPECT_EQ(first->EnumScanMode(&code, &count), S_OK);
    EXPECT_EQ(code, static_cast<DWORD>(SCAN_MODE_1060));
    EXPECT_EQ(first->EnumScanMode(&code, &count), E_UNEXPECTED);
}

TEST_F(TvOutDeviceSimTest, OutputModesChangeTheTwoBitsAndCommitTheWord) {
    CComPtr<ITvOutDevice> tv;
    MakeRead(tv); // state 1: bit 0 alone
    EXPECT_EQ(tv->SetOutputMode(OUTPUT_MODE_UNCHANGED, FALSE), S_OK);
    EXPECT_EQ(tv->SetOutputMode(OUTPUT_MODE_REFUSED, TRUE), E_UNEXPECTED);
    EXPECT_EQ(TvLayout().outputState, 1u);
    DWORD code = 0;
    // Both bits set make the word 3, one of the states that have a code. With only one bit set, as
    // after MakeRead(), GetOutputMode refuses.
    EXPECT_EQ(tv->SetOutputMode(OUTPUT_MODE_BOTH_ON, TRUE), S_OK);
    EXPECT_EQ(TvLayout().outputState, 3u);
    EXPECT_EQ(tv->GetOutputMode(&code), S_OK);
    EXPECT_EQ(code, static_cast<DWORD>(OUTPUT_MODE_BOTH_ON));
    EXPECT_EQ(tv->SetOutputMode(OUTPUT_MODE_OFF, FALSE), S_OK);
    EXPECT_EQ(tv->SetOutputMode(OUTPUT_MODE_ON, FALSE), S_OK);
    EXPECT_EQ(tv->GetOutputMode(&code), E_UNEXPECTED);
    EXPECT_EQ(TvLayout().outputState, 3u) << "apply 0 sends nothing";

    // Here the caller holds the position, unlike the system enumeration with its cursor in the
    // module, so separate walks do not disturb each other.
    DWORD index = 0;
    EXPECT_EQ(tv->EnumOutputMode(&code, &index), S_OK);
    EXPECT_EQ(code, static_cast<DWORD>(OUTPUT_MODE_OFF));
    EXPECT_EQ(tv->EnumOutputMode(&code, &index), S_OK);
    EXPECT_EQ(code, static_cast<DWORD>(OUTPUT_MODE_BOTH_ON));
    EXPECT_EQ(tv->EnumOutputMode(&code, &index), E_UNEXPECTED);
    EXPECT_EQ(index, 3u) << "NT 5 does not open \"Display\" by default";
}

TEST_F(TvOutDeviceSimTest, MovesShiftThePictureWithoutCommit) {
    CComPtr<ITvOutDevice> tv;
    MakeRead(tv);
    // The argument selects the step: FALSE moves by 7 and TRUE by 1, so from (0, 0) the picture
    // goes to x 7 and y -1. With maxX at 10 another step of 7 would reach 14, and it is refused as
    // a whole instead of being cut to 10.
    EXPECT_EQ(tv->MoveRight(FALSE), S_OK);
    EXPECT_EQ(tv->MoveUp(TRUE), S_OK);
    EXPECT_EQ(TvLayout().geometry.x, 7);
    EXPECT_EQ(TvLayout().geometry.y, -1);
    TvLayout().geometry.maxX = 10;
    EXPECT_EQ(tv->MoveRight(FALSE), E_UNEXPECTED);
    EXPECT_EQ(TvLayout().geometry.x, 7) << "a refused move leaves the position";

    // ApplyAdjustments moves back to the stored position (0, 0) and commits it.
    EXPECT_EQ(tv->ApplyAdjustments(), S_OK);
    EXPECT_EQ(TvLayout().geometry.x, 0);
    EXPECT_EQ(TvLayout().geometry.y, 0);
    // Changed behind the object's back, so the 3 found by Save can only have come through
    // ReadAdjustments.
    TvLayout().geometry.x = 3;
    EXPECT_EQ(tv->ReadAdjustments(), S_OK);
    EXPECT_EQ(Persist(tv)->Save(ScratchKey().c_str(), HKEY_CURRENT_USER), S_OK);
    DWORD x = 0;
    EXPECT_TRUE(ReadNumber(HKEY_CURRENT_USER, ScratchKey(), "ScreenPosX", &x));
    EXPECT_EQ(x, 3u);
}

TEST_F(TvOutDeviceSimTest, ModeProbeAndTvCommand) {
    // The simulated driver's limit for the probe; GetMaxResolution must come back with exactly
    // this pair.
    TvLayout().probeMaxWidth = 800;
    TvLayout().probeMaxHeight = 600;
    CComPtr<ITvOutDevice> tv;
    MakeRead(tv);
    LONG width = 0, height = 0;
    EXPECT_EQ(tv->GetMaxResolution(&width, &height), S_OK);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);

    LONG first = 0, second = 0;
    EXPECT_EQ(tv->SendTvCommand(3, &first, &second), S_OK);
    EXPECT_EQ(first, 720);
    EXPECT_EQ(second, 576);
    EXPECT_EQ(tv->SendTvCommand(3, nullptr, nullptr), S_OK) << "null outputs are skipped";
    // On failure both outputs are overwritten with -1, so the 720 and 576 of the earlier call do
    // not survive as if they were still valid.
    Driver().FailEscape(25);
    EXPECT_EQ(tv->SendTvCommand(3, &first, &second), E_UNEXPECTED);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(second, -1);
}

TEST_F(TvOutDeviceSimTest, ApplySendsInOrderAndStopsAtTheFirstFailure) {
    CComPtr<ITvOutDevice> tv;
    MakeRead(tv);
    // Setting with FALSE checks no range, so the bad contrast comes to light only in Apply.
    // Brightness goes out before it and saturation after it, which leaves the driver's saturation
    // at its initial 50 until contrast is corrected.
    tv->SetBrightness(60, FALSE);
    tv->SetContrast(500, FALSE); // outside the range: refused by the driver
    tv->SetSaturation(61, FALSE);
    EXPECT_EQ(Persist(tv)->Apply(0), E_UNEXPECTED);
    EXPECT_EQ(DriverValue(0x1), 60);
    EXPECT_EQ(DriverValue(0x4), 50) << "nothing after the failed item is sent";
    tv->SetContrast(40, FALSE);
    EXPECT_EQ(Persist(tv)->Apply(0), S_OK);
    EXPECT_EQ(DriverValue(0x4), 61);
}

// The copy keeps its source's display: its Apply detects there and sends what it carries.
TEST_F(TvOutDeviceSimTest, CloneCarriesTheSettingsAndTheDisplayButNoHardware) {
    DriverValue(0x1) = 12;
    CComPtr<ITvOutDevice> tv;
    MakeRead(tv);
    CComPtr<IDisplayDevice> primary, clone;
    tv->QueryInterface(IID_IDisplayDevice, primary.ReceiveVoid());
    ASSERT_EQ(primary->Clone(clone.Receive()), S_OK);
    CComPtr<ITvOutDevice> copy;
    clone->QueryInterface(IID_ITvOutDevice, copy.ReceiveVoid());
    LONG value = 0;
    // The getter is gated by the capability block, which the clone has not read. The carried 12 is
    // therefore looked up through Save, which has no such gate.
    EXPECT_EQ(copy->GetBrightness(&value), E_UNEXPECTED) << "no capability block";
    CComPtr<IDisplayPersist> persist;
    clone->QueryInterface(IID_IDisplayPersist, persist.ReceiveVoid());
    EXPECT_EQ(persist->Save(ScratchKey().c_str(), HKEY_CURRENT_USER), S_OK);
    DWORD number = 0;
    EXPECT_TRUE(ReadNumber(HKEY_CURRENT_USER, ScratchKey(), "Brightness", &number));
    EXPECT_EQ(number, 12u);
    // Moves the driver away from 12, so that finding 12 again proves that the clone's Apply sent
    // its own value.
    DriverValue(0x1) = 40;
    EXPECT_EQ(persist->Apply(0), S_OK);
    EXPECT_EQ(DriverValue(0x1), 12);
}

} // namespace
