// The video in against the simulated display driver and capture devices, through its interface
// slots: which capture filter detection takes, Verify, reading the hardware, the settings it
// sends, the standard enumeration, Apply, and the component runtime it initialises.
#include "tvvideo/video_in_device.h"

#include <optional>
#include <string>
#include <thread>

#include "foundation/com_ptr.h"
#include "sim/capture_devices.h"
#include "sim/display_driver.h"
#include "sim/display_set.h"
#include "sim/machine.h"
#include "sim/machine_builder.h"
#include "tests/support/device_enumerator.h"
#include "tests/support/registry_probe.h"
#include "tests/support/system_test.h"

namespace {

constexpr uint32_t kDisplayIdentity = 0x5A560001; // the identity record's value
constexpr uint32_t kCardIdentity = 0x1234;        // what this display's capture driver reports
// Has an entry in the driver's translations too, but one that leads to a value other than this
// display's.
constexpr uint32_t kOtherIdentity = 0x9999;

// Display 1 with a family driver that translates kCardIdentity to its own identity.
sim::DisplayLayout CardDisplay() {
    sim::DisplayLayout layout;
    layout.identityValue = kDisplayIdentity;
    // A filter belongs to the display when its identity translates to identityValue. kCardIdentity
    // does, kOtherIdentity translates to something else, and an identity without an entry, such as
    // the 0x4444 used below, cannot be translated at all.
    layout.videoTranslations = {{kCardIdentity, 1, kDisplayIdentity},
                                {kOtherIdentity, 1, 0x77777777}};
    return layout;
}

// Returned before Install(), so that a test can still add its capture devices. On its own it
// describes a display with no capture filter.
sim::MachineBuilder CardMachine() {
    sim::MachineBuilder builder;
    builder.WindowsNt().Display(CardDisplay());
    return builder;
}

// Hands out the installed machine's own filter object, so a test can read what the device sent and
// plant values or faults. Fetch it after Install().
std::shared_ptr<sim::CaptureFilter> Filter(const std::string& name) {
    return sim::Machine::Current().Capture().Find(name);
}

// There is no machine common to all tests: each installs its own before it makes a device, as
// detection depends on the filters present.
class VideoInDeviceSimTest : public SystemTest {
protected:
    // A video in of the display, as the card makes it; with none, as the class factory does.
    static void Make(CComPtr<IVideoInDevice>& video, std::optional<WORD> display = 1) {
        auto* device = display ? new CVideoInDevice(*display) : new CVideoInDevice;
        ASSERT_EQ(device->QueryInterface(IID_IVideoInDevice, video.ReceiveVoid()), S_OK);
    }
    // Returned by value, so in a call such as Persist(video)->Apply(0) the temporary keeps the
    // interface alive until the whole expression ends, and nothing is shared between calls.
    static CComPtr<IDisplayPersist> Persist(const CComPtr<IVideoInDevice>& video) {
        CComPtr<IDisplayPersist> persist;
        video->QueryInterface(IID_IDisplayPersist, persist.ReceiveVoid());
        return persist;
    }
    static HRESULT Verify(const CComPtr<IVideoInDevice>& video, DWORD* reason) {
        return Persist(video)->Verify(0, reason);
    }
    // ReadHardware carries out the detection itself. A test must not call Detect() or ReadHardware
    // again on the same object, as a second detection makes it unusable.
    static void MakeRead(CComPtr<IVideoInDevice>& video) {
        Make(video);
        ASSERT_EQ(Persist(video)->ReadHardware(0), S_OK);
    }
};

TEST_F(VideoInDeviceSimTest, DetectionFindsOnlyTheFilterOfThisDisplay) {
    struct Case {
        const char* what;
        void (*build)(sim::MachineBuilder&);
        HRESULT result;
        DWORD reason;
    };
    // A name match, a translated identity and a crossbar are all needed. Failing one of the first
    // two makes the device absent, while a matching filter that lacks only the crossbar makes it
    // not usable.
    const Case cases[] = {
        {"capture filter of this display",
         [](sim::MachineBuilder& b) {
             b.CaptureDevice(sim::CaptureFilter::Capture("TZR Video Capture", kCardIdentity));
         },
         S_OK, 77},
        {"name in lower case",
         [](sim::MachineBuilder& b) {
             b.CaptureDevice(sim::CaptureFilter::Capture("tzr capture", kCardIdentity));
         },
         S_OK, 77},
        {"the card's second name",
         [](sim::MachineBuilder& b) {
             b.CaptureDevice(sim::CaptureFilter::Capture("Quvo Grabber", kCardIdentity));
         },
         S_OK, 77},
        {"no DirectShow",
         [](sim::MachineBuilder& b) {
             // The filter itself would match, so only the missing DirectShow can account for the
             // result.
             b.NoDirectShow().CaptureDevice(
                 sim::CaptureFilter::Capture("TZR Video Capture", kCardIdentity));
         },
         S_FALSE, REASON_DEVICE_ABSENT},
        {"another maker's filter",
         [](sim::MachineBuilder& b) {
             b.CaptureDevice(sim::CaptureFilter::Capture("Other Capture", kCardIdentity));
         },
         S_FALSE, REASON_DEVICE_ABSENT},
        {"a filter of another display",
         [](sim::MachineBuilder& b) {
             b.CaptureDevice(sim::CaptureFilter::Capture("TZR Video Capture", kOtherIdentity));
         },
         S_FALSE, REASON_DEVICE_ABSENT},
        {"identity the driver cannot translate",
         [](sim::MachineBuilder& b) {
             // Without an entry in CardDisplay() the translation fails, unlike in the case above,
             // where it succeeds with a foreign value.
             b.CaptureDevice(sim::CaptureFilter::Capture("TZR Video Capture", 0x4444));
         },
         S_FALSE, REASON_DEVICE_ABSENT},
        {"unreadable name",
         [](sim::MachineBuilder& b) {
             sim::CaptureFilter filter = sim::CaptureFilter::Capture("", kCardIdentity);
             // Takes the name away altogether, so that reading it fails; an empty name would still
             // be readable.
             filter.friendlyName.reset();
             b.CaptureDevice(filter);
         },
         S_FALSE, REASON_DEVICE_ABSENT},
        {"matching filter without a crossbar",
         [](sim::MachineBuilder& b) {
             sim::CaptureFilter filter =
                 sim::CaptureFilter::Capture("TZR Video Capture", kCardIdentity);
             filter.crossbar = false;
             b.CaptureDevice(filter);
         },
         S_FALSE, REASON_NOT_USABLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::MachineBuilder builder = CardMachine();
        c.build(builder);
        builder.Install();
        CComPtr<IVideoInDevice> video;
        Make(video);
        // Succeeds in every case, even with nothing found, so only Verify tells the outcome.
        EXPECT_EQ(video->Detect(), S_OK);
        // On success Verify leaves the reason untouched, so the 77 is still there in the S_OK
        // cases. The TV out differs here and writes 0.
        DWORD reason = 77;
        EXPECT_EQ(Verify(video, &reason), c.result);
        EXPECT_EQ(reason, c.reason);
    }
}

// A video in of a display detects on the display's unit 0 and, when the driver does not know
// that name, on the display's own name; one made without a display on "Display", the first
// display. Display 2's capture filter proves itself to display 2 only, so a detection that
// opened another display finds no filter.
TEST_F(VideoInDeviceSimTest, DetectionOpensTheUnitThenTheDisplayOrElseDisplay) {
    constexpr uint32_t kSecondIdentity = 0x5A560002;
    constexpr uint32_t kSecondCardIdentity = 0x2345;
    // Bit flags, so that one case can ask for both filters.
    enum Filters { kFirstFilter = 1, kSecondFilter = 2 };
    struct Case {
        const char* what;
        std::optional<WORD> display;
        int unitNames;      // display 2 answers "\\.\Display2\Unit<m>" for m below this
        bool numberedNames; // display 2 answers "\\.\Display2" at all
        int filters;        // the displays whose capture filters are present
        HRESULT result;
        DWORD reason;
    };
    // With unitNames 2 the driver knows units 0 and 1, with 0 none. When no unit is known, the
    // status of the second open counts: a display that opens but lacks its filter is absent,
    // whereas a display that no name reaches is not usable.
    const Case cases[] = {
        {"unit 0 of display 2", 2, 2, true, kFirstFilter | kSecondFilter, S_OK, 77},
        {"unit unknown: display 2 itself", 2, 0, true, kFirstFilter | kSecondFilter, S_OK, 77},
        {"unit unknown, display 2 without its filter: the second open's status", 2, 0, true,
         kFirstFilter, S_FALSE, REASON_DEVICE_ABSENT},
        {"unit 0 opens without its filter: no second open", 2, 2, true, kFirstFilter, S_FALSE,
         REASON_DEVICE_ABSENT},
        {"no name reaches display 2", 2, 0, false, kFirstFilter | kSecondFilter, S_FALSE,
         REASON_NOT_USABLE},
        {"no display: the first", std::nullopt, 2, true, kFirstFilter | kSecondFilter, S_OK, 77},
        {"no display, only display 2's filter", std::nullopt, 2, true, kSecondFilter, S_FALSE,
         REASON_DEVICE_ABSENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::DisplayLayout second;
        second.identityValue = kSecondIdentity;
        second.videoTranslations = {{kSecondCardIdentity, 1, kSecondIdentity}};
        second.unitNames = c.unitNames;
        second.numberedNames = c.numberedNames;
        // CardMachine() has already added display 1, so the layout added next becomes display 2.
        // Turned round, the identities would belong to the wrong displays.
        sim::MachineBuilder builder = CardMachine();
        builder.Display(second);
        if (c.filters & kFirstFilter) {
            builder.CaptureDevice(sim::CaptureFilter::Capture("TZR Capture 1", kCardIdentity));
        }
        if (c.filters & kSecondFilter) {
            builder.CaptureDevice(
                sim::CaptureFilter::Capture("TZR Capture 2", kSecondCardIdentity));
        }
        builder.Install();
        CComPtr<IVideoInDevice> video;
        Make(video, c.display);
        EXPECT_EQ(video->Detect(), S_OK);
        DWORD reason = 77;
        EXPECT_EQ(Verify(video, &reason), c.result);
        EXPECT_EQ(reason, c.reason);
    }
}

// The identity the driver refuses to translate proves nothing, even against an identity record
// of 0.
TEST_F(VideoInDeviceSimTest, AFailedTranslationNeverMatches) {
    sim::DisplayLayout layout = CardDisplay();
    // If a failed translation were treated as the value 0, it would equal this identity and the
    // filter would be accepted by mistake.
    layout.identityValue = 0;
    sim::MachineBuilder()
        .WindowsNt()
        .Display(layout)
        .CaptureDevice(sim::CaptureFilter::Capture("TZR Video Capture", 0x4444))
        .Install();
    CComPtr<IVideoInDevice> video;
    Make(video);
    video->Detect();
    DWORD reason = 0;
    EXPECT_EQ(Verify(video, &reason), S_FALSE);
    EXPECT_EQ(reason, static_cast<DWORD>(REASON_DEVICE_ABSENT));
}

// A crossbar is taken from every filter of the card's names, before its identity is looked at.
TEST_F(VideoInDeviceSimTest, AForeignFiltersCrossbarIsTaken) {
    // Its name matches but its identity belongs to another display. It is the only filter here
    // with a crossbar, so any routing that the device sees or changes must be this one's.
    sim::CaptureFilter foreign = sim::CaptureFilter::Capture("TZR Capture B", kOtherIdentity);
    foreign.routing = {1};
    sim::CaptureFilter own = sim::CaptureFilter::Capture("TZR Capture A", kCardIdentity);
    // Leaves the display's own filter with its identity and property set but no crossbar, so one
    // device ends up working with two filters.
    own.crossbar = false;
    CardMachine().CaptureDevice(own).CaptureDevice(foreign).Install();
    CComPtr<IVideoInDevice> video;
    MakeRead(video);
    DWORD code = 0;
    EXPECT_EQ(video->GetSignal(&code), S_OK);
    EXPECT_EQ(code, static_cast<DWORD>(SIGNAL_SECOND)) << "the routing of the foreign crossbar";
    EXPECT_EQ(video->SetSignal(SIGNAL_FIRST, TRUE), S_OK);
    EXPECT_EQ(Filter("TZR Capture B")->routing[0], 0);
    EXPECT_EQ(Filter("TZR Capture A")->property1Writes.size(), 1u) << "the own property set";
}

TEST_F(VideoInDeviceSimTest, UnsupportedPlatformAndSecondDetection) {
    sim::MachineBuilder()
        .PlatformClass(1000)
        .Display(CardDisplay())
        .CaptureDevice(sim::CaptureFilter::Capture("TZR Video Capture", kCardIdentity))
        .Install();
    CComPtr<IVideoInDevice> video;
    Make(video);
    // Refused because the scratch key has not been written yet, before detection plays any part.
    EXPECT_EQ(Persist(video)->Load(ScratchKey().c_str(), HKEY_CURRENT_USER), E_UNEXPECTED)
        << "no such key";
    video->Detect();
    DWORD reason = 0;
    EXPECT_EQ(Verify(video, &reason), S_FALSE);
    EXPECT_EQ(reason, static_cast<DWORD>(REASON_NO_CAPTURE_DEVICE));
    // The key exists now, so the second refusal to load comes from the detection on a platform
    // without capture and not from a missing key.
    ASSERT_TRUE(WriteNumber(HKEY_CURRENT_USER, ScratchKey(), "Hue", 5));
    EXPECT_EQ(Persist(video)->Load(ScratchKey().c_str(), HKEY_CURRENT_USER), E_UNEXPECTED);

    CardMachine()
        .CaptureDevice(sim::CaptureFilter::Capture("TZR Video Capture", kCardIdentity))
        .Install();
    Make(video);
    // This time the platform and the filter are right, so the refusal below can only come from
    // detecting twice.
    video->Detect();
    video->Detect();
    EXPECT_EQ(Verify(video, &reason), S_FALSE);
    EXPECT_EQ(reason, static_cast<DWORD>(REASON_NOT_USABLE));
    LONG value = 0;
    EXPECT_EQ(video->SetBrightness(3, FALSE), E_UNEXPECTED) << "the gate is closed";
    // Setting hue is open even after the failed detection, but reading it back needs the
    // capability and is refused, so the two results do not contradict each other.
    EXPECT_EQ(video->SetHue(3, FALSE), S_OK) << "hue has no gate";
    EXPECT_EQ(video->GetHue(&value), E_UNEXPECTED);
}

TEST_F(VideoInDeviceSimTest, ReadHardwareTakesTheFiltersState) {
    sim::CaptureFilter filter = sim::CaptureFilter::Capture("TZR Video Capture", kCardIdentity);
    // Makes every hue access of the filter fail, while the other settings stay readable.
    filter.procAmpSettings.erase(VideoProcAmp_Hue);
    filter.procAmpSettings[VideoProcAmp_Saturation].value = 300;
    filter.availableStandards = 0x10011; // PAL B and NTSC M, and a standard past 16 bits
    filter.standard = 0x1;
    filter.routing = {1};
    CardMachine().CaptureDevice(filter).Install();
    CComPtr<IVideoInDevice> video;
    Make(video);
    // One failed property makes the whole read report an error, yet the values below were taken.
    // Make() is used above because MakeRead() insists on S_OK.
    EXPECT_EQ(Persist(video)->ReadHardware(0), E_UNEXPECTED) << "the hue reads fail";

    LONG value = 0;
    EXPECT_EQ(video->GetSaturation(&value), S_OK);
    EXPECT_EQ(value, 300);
    EXPECT_EQ(video->GetHue(&value), E_UNEXPECTED) << "no hue capability";
    DWORD code = 0;
    EXPECT_EQ(video->GetSystem(&code), S_OK);
    EXPECT_EQ(code, static_cast<DWORD>(TV_SYSTEM_NTSC_M));
    EXPECT_EQ(video->GetSignal(&code), S_OK);
    EXPECT_EQ(code, static_cast<DWORD>(SIGNAL_SECOND));

    // The index is advanced by the call: it yields the minimum 0, the maximum 511 and the step 1,
    // and then refuses at 3.
    DWORD index = 0;
    LONG range[3] = {};
    for (LONG& part : range) {
        EXPECT_EQ(video->GetContrastRange(&part, &index), S_OK);
    }
    EXPECT_EQ(range[0], 0);
    EXPECT_EQ(range[1], 511);
    EXPECT_EQ(range[2], 1);
    EXPECT_EQ(video->GetContrastRange(&value, &index), E_UNEXPECTED);

    // Seven calls succeed; only the offered standards are written.
    const DWORD expected[] = {TV_SYSTEM_PAL_B, 0, 0, 0, 0, TV_SYSTEM_NTSC_M, 0};
    index = 0;
    for (DWORD want : expected) {
        // Cleared before each call, since S_OK does not mean that a code was written. Indexes 0
        // and 5 give PAL B and NTSC M, the others leave the 0, and the bit past 16 adds no entry.
        code = 0;
        EXPECT_EQ(video->EnumSystem(&code, &index), S_OK);
        EXPECT_EQ(code, want) << "index " << index - 1;
    }
    EXPECT_EQ(video->EnumSystem(&code, &index), E_UNEXPECTED);
    // The refused call does not advance the index any further.
    EXPECT_EQ(index, 7u);
}

TEST_F(VideoInDeviceSimTest, SettingsAreStoredFirstAndSentWithProperty1) {
    CardMachine()
        .CaptureDevice(sim::CaptureFilter::Capture("TZR Video Capture", kCardIdentity))
        .Install();
    CComPtr<IVideoInDevice> video;
    MakeRead(video);
    std::shared_ptr<sim::CaptureFilter> filter = Filter("TZR Video Capture");
    // Each set with TRUE changes the filter and then writes a 0 to property 1, so the three
    // successful sets up to SetSignal leave three entries.
    EXPECT_EQ(video->SetBrightness(200, TRUE), S_OK);
    EXPECT_EQ(filter->procAmpSettings[VideoProcAmp_Brightness].value, 200);
    EXPECT_EQ(video->SetSystem(TV_SYSTEM_NTSC_M, TRUE), S_OK);
    EXPECT_EQ(filter->standard, 0x1);
    EXPECT_EQ(video->SetSignal(SIGNAL_SECOND, TRUE), S_OK);
    EXPECT_EQ(filter->routing[0], 1);
    EXPECT_EQ(filter->property1Writes, (std::vector<uint32_t>{0, 0, 0}));

    EXPECT_EQ(video->SetSystem(TV_SYSTEM_1041, TRUE), E_UNEXPECTED) << "a TV-out code";
    DWORD code = 0;
    EXPECT_EQ(video->GetSystem(&code), S_OK);
    EXPECT_EQ(code, static_cast<DWORD>(TV_SYSTEM_NTSC_M)) << "a refused code stores nothing";

    // From here on the filter refuses proc-amp writes, which separates storing from sending.
    filter->faults[sim::CaptureCall::kProcAmpSet] = E_FAIL;
    // The reverse of the TV out's order: the value is kept even though the send fails. Property 1
    // is written only after a successful send, so the count stays at 3.
    EXPECT_EQ(video->SetContrast(100, TRUE), E_UNEXPECTED);
    LONG value = 0;
    EXPECT_EQ(video->GetContrast(&value), S_OK);
    EXPECT_EQ(value, 100) << "stored before the send";
    EXPECT_EQ(filter->property1Writes.size(), 3u);

    filter->routing[0] = 2;
    video->ReadAdjustments();
    // ReadHardware detects each time and so works once per object. To read the settings again,
    // ReadAdjustments is the call to use.
    EXPECT_EQ(Persist(video)->ReadHardware(0), E_UNEXPECTED) << "a second detection";
}

TEST_F(VideoInDeviceSimTest, RoutedInputWithoutACodeIsRefused) {
    sim::CaptureFilter filter = sim::CaptureFilter::Capture("TZR Video Capture", kCardIdentity);
    // Three inputs, so that 2 is one the crossbar really has. Input 0 is SIGNAL_FIRST, 1 is
    // SIGNAL_SECOND, and 2 has no code.
    filter.crossbarInputs = 3;
    filter.routing = {2};
    CardMachine().CaptureDevice(filter).Install();
    CComPtr<IVideoInDevice> video;
    // The read itself succeeds with the input number; the refusal comes only when GetSignal has to
    // turn it into a code.
    MakeRead(video);
    DWORD code = 0;
    EXPECT_EQ(video->GetSignal(&code), E_UNEXPECTED);
}

TEST_F(VideoInDeviceSimTest, ApplySendsInOrderAndStopsAtTheFirstFailure) {
    CardMachine()
        .CaptureDevice(sim::CaptureFilter::Capture("TZR Video Capture", kCardIdentity))
        .Install();
    CComPtr<IVideoInDevice> video;
    MakeRead(video);
    std::shared_ptr<sim::CaptureFilter> filter = Filter("TZR Video Capture");
    // All are stored without being sent, which is why the 9999 is accepted here. Apply sends
    // saturation and hue before contrast and brightness after it, so the first two arrive and
    // brightness keeps its initial 128.
    video->SetSaturation(10, FALSE);
    video->SetHue(-5, FALSE);
    video->SetContrast(9999, FALSE); // outside the proc-amp's range
    video->SetBrightness(20, FALSE);
    EXPECT_EQ(Persist(video)->Apply(0), E_UNEXPECTED);
    EXPECT_EQ(filter->procAmpSettings[VideoProcAmp_Saturation].value, 10);
    EXPECT_EQ(filter->procAmpSettings[VideoProcAmp_Hue].value, -5);
    EXPECT_EQ(filter->procAmpSettings[VideoProcAmp_Brightness].value, 128) << "not sent";
    // 30 lies within the range, so Apply now gets past contrast and on to brightness and the
    // crossbar.
    video->SetContrast(30, FALSE);
    video->SetSignal(SIGNAL_SECOND, FALSE);
    EXPECT_EQ(Persist(video)->Apply(0), S_OK);
    EXPECT_EQ(filter->procAmpSettings[VideoProcAmp_Brightness].value, 20);
    EXPECT_EQ(filter->routing[0], 1);
    EXPECT_TRUE(filter->property1Writes.empty()) << "Apply does not write property 1";

    // Set in the filter behind the object's back: the object still holds -5, so reading 44 proves
    // a fresh read.
    filter->procAmpSettings[VideoProcAmp_Hue].value = 44;
    EXPECT_EQ(video->ReadAdjustments(), S_OK);
    LONG value = 0;
    EXPECT_EQ(video->GetHue(&value), S_OK);
    EXPECT_EQ(value, 44);
    EXPECT_EQ(video->ApplyAdjustments(), S_OK);
}

// Without detection the gate holds: stored schemes load and save. Apply detects first; with no
// capture device on the machine there is nothing to send to.
TEST_F(VideoInDeviceSimTest, AnUndetectedObjectStoresButCannotSend) {
    // Creates the key that Load needs, with a signal that differs from the one set below.
    ASSERT_TRUE(WriteNumber(HKEY_CURRENT_USER, ScratchKey(), "Signal", 0));
    CComPtr<IVideoInDevice> video;
    Make(video);
    ASSERT_EQ(Persist(video)->Load(ScratchKey().c_str(), HKEY_CURRENT_USER), S_OK);
    // The setter stores before it sends, so despite this error the object now holds SIGNAL_SECOND,
    // and Save replaces the 0 in the same key with 1.
    EXPECT_EQ(video->SetSignal(SIGNAL_SECOND, TRUE), E_UNEXPECTED) << "no crossbar";
    EXPECT_EQ(Persist(video)->Save(ScratchKey().c_str(), HKEY_CURRENT_USER), S_OK);
    DWORD signal = 0;
    EXPECT_TRUE(ReadNumber(HKEY_CURRENT_USER, ScratchKey(), "Signal", &signal));
    EXPECT_EQ(signal, 1u);
    EXPECT_EQ(Persist(video)->Apply(0), E_UNEXPECTED);
}

// A name longer than the field is cut to its first 255 bytes: a word past them is not seen.
TEST_F(VideoInDeviceSimTest, LongNamesAreCutAtTheField) {
    CardMachine()
        .CaptureDevice(sim::CaptureFilter::Capture(std::string(260, 'x') + " TZR", kCardIdentity))
        .Install();
    CComPtr<IVideoInDevice> video;
    Make(video);
    video->Detect();
    DWORD reason = 0;
    EXPECT_EQ(Verify(video, &reason), S_FALSE);

    CardMachine()
        .CaptureDevice(sim::CaptureFilter::Capture("TZR " + std::string(1000, 'y'), kCardIdentity))
        .Install();
    Make(video);
    video->Detect();
    EXPECT_EQ(Verify(video, &reason), S_OK);
}

// The capture open initialises the component runtime once for the thread and leaves it so.
TEST_F(VideoInDeviceSimTest, TheRuntimeIsInitialisedOncePerOpen) {
    CardMachine()
        .CaptureDevice(sim::CaptureFilter::Capture("TZR Video Capture", kCardIdentity))
        .Install();
    // Each variable starts with a value that its check would reject, so a thread that ended early
    // could not pass these two.
    HRESULT again = E_FAIL, afterOne = S_OK;
    // Verify does not write the reason on success, so the 1 is still there if the device was
    // found.
    DWORD reason = 1;
    // COM counts initialisations per thread, so a new thread guarantees a count of 0 before the
    // device opens capture.
    std::thread([&] {
        CComPtr<IVideoInDevice> video;
        Make(video);
        video->Detect();
        Verify(video, &reason);
        // S_FALSE still adds to the count and needs its own CoUninitialize. The first of the two
        // calls below balances this one, the second the open's.
        again = CoInitialize(nullptr);
        CoUninitialize();
        CoUninitialize();
        // If the open had initialised twice, one count would be left and creating the enumerator
        // would not fail for lack of initialisation.
        CComPtr<ICreateDevEnum> devices;
        afterOne = CreateDeviceEnumerator(devices);
    }).join();
    EXPECT_EQ(reason, 1u) << "detected";
    EXPECT_EQ(again, S_FALSE) << "already initialised by the open";
    EXPECT_EQ(afterOne, CO_E_NOTINITIALIZED) << "one uninitialisation undid the open's";
}

} // namespace

namespace {

// The capture open's own statuses, which Verify folds into fewer reasons.
TEST_F(VideoInDeviceSimTest, CaptureOpenStatuses) {
    // Asks the channel directly, without a device in between. The platform class is handed to
    // CaptureOpen as an argument, so the unsupported platform needs no other machine.
    struct Case {
        const char* what;
        bool crossbar;
        bool directShow;
        WORD platformClass;
        const char* name;
        WORD status;
    };
    // Four different failures with a status each. For the device tests above, a missing crossbar
    // and an unreachable display both end in REASON_NOT_USABLE, so only here can the two be told
    // apart.
    const Case cases[] = {
        {"filter with its crossbar", true, true, 2002, "DISPLAY", kChannelOpen},
        {"no crossbar", false, true, 2002, "DISPLAY", kCaptureInconsistent},
        {"no DirectShow", true, false, 2002, "DISPLAY", kCaptureNoFilter},
        {"platform without capture", true, true, 2001, "DISPLAY", kCaptureUnsupportedPlatform},
        {"unknown display", true, true, 2002, "\\\\.\\Display7", kChannelNoDisplay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::CaptureFilter filter = sim::CaptureFilter::Capture("TZR Video Capture", kCardIdentity);
        filter.crossbar = c.crossbar;
        sim::MachineBuilder builder = CardMachine();
        builder.CaptureDevice(filter);
        if (!c.directShow) {
            builder.NoDirectShow();
        }
        builder.Install();
        // A new channel for every case, so no case depends on what an earlier open left behind.
        CVideoChannel channel;
        EXPECT_EQ(channel.CaptureOpen(c.name, c.platformClass), c.status);
    }
}

} // namespace
