// The card against the simulated machine: its devices found on the hardware by the selection
// flags, Verify, the adapter-record properties, the device kinds a display may carry, the
// driver's key path and the search for the driver's marked key.
#include "card/card.h"

#include <optional>
#include <string>
#include <vector>

#include "foundation/card_vxd_channel.h"
#include "foundation/com_ptr.h"
#include "sim/display_driver.h"
#include "sim/display_set.h"
#include "sim/machine.h"
#include "sim/machine_builder.h"
#include "tests/support/child_kinds.h"
#include "tests/support/registry_probe.h"
#include "tests/support/simulated_display.h"
#include "tests/support/system_test.h"

namespace {

const char kSearchRoot[] = "System\\CurrentControlSet\\Control\\Video";

class CardSimTest : public SystemTest {
protected:
    static CComPtr<CCard> MakeCard(WORD displayNumber = 1) {
        CCard* card = new CCard(displayNumber);
        card->AddRef();
        return CComPtr<CCard>(card);
    }

    // A display with a monitor, a TV out and a flat panel, and the display's capture device for
    // its video in, on a platform class.
    static void InstallDevices(int platformClass = 2002) {
        constexpr uint32_t kCaptureIdentity = 0x1234;
        sim::DisplayLayout layout;
        layout.units = {{sim::kUnitMonitor, sim::DisplayLayout::MonitorUnit()},
                        {sim::kUnitTv, sim::DisplayLayout::TvUnit()},
                        {sim::kUnitFlatPanel, sim::DisplayLayout::FlatPanelUnit()}};
        layout.videoTranslations = {{kCaptureIdentity, 1, layout.identityValue}};
        sim::MachineBuilder builder;
        builder.PlatformClass(platformClass);
        if (platformClass >= 1000 && platformClass < 2000) {
            builder.ConfigManager().CardVxd();
        }
        builder.Display(layout)
            .CaptureDevice(sim::CaptureFilter::Capture("TZR Video Capture", kCaptureIdentity))
            .Install();
    }

    static sim::DisplayDriver& Driver(int number = 1) {
        return *sim::Machine::Current().Displays().Display(number);
    }
    static std::string DriverKey() { return Driver().DriverKey(); }
};

TEST_F(CardSimTest, ReadHardwareLooksForTheKindsTheFlagsSelect) {
    using Names = std::vector<std::string>;
    const struct {
        DWORD flags;
        Names found;
    } cases[] = {
        {0, {"monitor", "tv out", "flat panel", "video in"}},
        {0x1, {"monitor"}},
        {0x2, {"flat panel"}},
        {0x3, {"monitor", "flat panel"}},
        {0x4, {"tv out", "video in"}},
        {0x8, {"tv out"}},
        {0x10, {"video in"}},
        {0x20, {}},
        {0xFFFFFFFF, {"monitor", "tv out", "flat panel", "video in"}},
    };
    InstallDevices();
    for (const auto& c : cases) {
        CComPtr<CCard> card = MakeCard();
        EXPECT_EQ(card->ReadHardware(c.flags), S_OK) << c.flags;
        EXPECT_EQ(ChildKinds(card.Get()), c.found) << "flags " << c.flags;
    }
}

TEST_F(CardSimTest, ReadHardwareFindsTheDevicesOnEveryPlatformClass) {
    for (int platformClass : {0, 1000, 1001, 1002, 2000, 2001, 2002, 2003}) {
        InstallDevices(platformClass);
        CComPtr<CCard> card = MakeCard();
        EXPECT_EQ(card->ReadHardware(0), S_OK) << platformClass;
        EXPECT_EQ(ChildKinds(card.Get()),
                  (std::vector<std::string>{"monitor", "tv out", "flat panel", "video in"}))
            << platformClass;
    }
}

TEST_F(CardSimTest, ReadHardwareAddsToTheChildrenAndDropsOnlyAbsentDevices) {
    // Only a monitor unit: the flat panel's output-state read is refused, so it is absent.
    sim::MachineBuilder().PlatformClass(2002).FamilyDisplay({sim::kUnitMonitor}).Install();
    CComPtr<CCard> card = MakeCard();
    ASSERT_EQ(card->ReadHardware(0), S_OK);
    ASSERT_EQ(card->ReadHardware(0), S_OK);
    EXPECT_EQ(ChildKinds(card.Get()), (std::vector<std::string>{"monitor", "monitor"}));

    // A monitor at 4 bits per pixel fails its hardware read but is not absent: it stays.
    sim::DisplayLayout layout;
    layout.modes.push_back({640, 480, 4, 60, false});
    layout.current = {640, 480, 4, 60, false};
    sim::MachineBuilder().PlatformClass(2002).Display(layout).Install();
    CComPtr<CCard> lowColour = MakeCard();
    EXPECT_EQ(lowColour->ReadHardware(0x1), S_OK);
    EXPECT_EQ(ChildKinds(lowColour.Get()), (std::vector<std::string>{"monitor"}));
}

// A card stored from display 2 keeps its display: loaded by a card made for display 1 (as a
// scheme makes its cards), its devices apply to display 2 and leave display 1 alone. Display 0
// is the plain name, the primary display. A key that names no usable display gives devices
// without one, which find no hardware on this platform.
TEST_F(CardSimTest, AStoredCardAppliesToTheDisplayItWasSavedFor) {
    sim::DisplayLayout second;
    second.units[sim::kUnitTv] = sim::DisplayLayout::TvUnit();
    sim::MachineBuilder().PlatformClass(2002).FamilyDisplay().Display(second).Install();
    const int gamma = sim::AdjustValueSlot(sim::kAdjustGamma);
    const int brightness = sim::AdjustValueSlot(0x1);
    auto& monitor = Driver(2).Layout().units[sim::kUnitMonitor].adjust.values;
    auto& tv = Driver(2).Layout().units[sim::kUnitTv].adjust.values;
    tv[brightness] = 65;
    const std::string key = ScratchKey() + "\\Card";
    CComPtr<CCard> source = MakeCard(2);
    ASSERT_EQ(source->ReadHardware(0x1 | 0x8), S_OK);
    ASSERT_EQ(source->Save(key.c_str(), HKEY_CURRENT_USER), S_OK);
    DWORD stored = 0;
    EXPECT_TRUE(ReadNumber(HKEY_CURRENT_USER, key, "DisplayNumber", &stored));
    EXPECT_EQ(stored, 2u);

    auto& primary = Driver(1).Layout().units[sim::kUnitMonitor].adjust.values;
    struct Case {
        const char* note;
        std::optional<DWORD> displayNumber; // what the key holds; none: no value
        bool restored;                      // display 2 has its settings back
        int primaryGamma;                   // display 1's monitor gamma after
    } cases[] = {{"saved for display 2", 2, true, 150},
                 {"display 0", 0, false, 100},
                 {"no display number", std::nullopt, false, 150},
                 {"past the last display", 4, false, 150}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        DeleteValue(HKEY_CURRENT_USER, key, "DisplayNumber");
        if (c.displayNumber) {
            WriteNumber(HKEY_CURRENT_USER, key, "DisplayNumber", *c.displayNumber);
        }
        monitor[gamma] = 150;
        primary[gamma] = 150;
        tv[brightness] = 20;
        ChangeDisplaySize(2, 640, 480);
        const size_t primaryChanges = Driver(1).ModeChangeCount();

        CComPtr<CCard> loaded = MakeCard(1);
        ASSERT_EQ(loaded->Load(key.c_str(), HKEY_CURRENT_USER), S_OK);
        EXPECT_EQ(loaded->Apply(0), S_OK);
        EXPECT_EQ(Driver(1).ModeChangeCount() == primaryChanges, c.restored);
        EXPECT_EQ(monitor[gamma], c.restored ? 100 : 150);
        EXPECT_EQ(primary[gamma], c.primaryGamma);
        EXPECT_EQ(tv[brightness], c.restored ? 65 : 20);
        EXPECT_EQ(Driver(2).CurrentMode().width, c.restored ? 1024u : 640u);
        char driverKey[260] = {};
        ASSERT_EQ(loaded->GetDriverKeyPath(driverKey, sizeof driverKey), S_OK);
        EXPECT_EQ(driverKey, Driver(c.restored ? 2 : 1).DriverKey());
    }
}

TEST_F(CardSimTest, WithoutTheDriverVerifyAndReadHardwareFail) {
    sim::MachineBuilder().PlatformClass(2002).DriverlessDisplay().Install();
    CComPtr<CCard> card = MakeCard();
    DWORD reason = 0;
    EXPECT_EQ(card->Verify(0, &reason), S_FALSE);
    EXPECT_EQ(reason, static_cast<DWORD>(REASON_NOT_USABLE));
    EXPECT_EQ(card->ReadHardware(0), E_UNEXPECTED);
    EXPECT_TRUE(ChildKinds(card.Get()).empty());

    sim::MachineBuilder()
        .PlatformClass(2002)
        .FamilyDisplay()
        .FailEscape(1, sim::kEscAdapterRecord)
        .Install();
    EXPECT_EQ(card->Verify(0, &reason), S_FALSE);
    EXPECT_EQ(reason, static_cast<DWORD>(REASON_NOT_USABLE));

    // On the 9x line the configuration manager is asked first, before any escape.
    sim::MachineBuilder().PlatformClass(1002).FamilyDisplay().Install();
    size_t before = Driver().Requests().size();
    EXPECT_EQ(card->Verify(0, &reason), S_FALSE);
    EXPECT_EQ(reason, static_cast<DWORD>(REASON_NO_CONFIG_MANAGER));
    EXPECT_EQ(Driver().Requests().size(), before);

    sim::MachineBuilder().PlatformClass(2002).FamilyDisplay().Install();
    reason = 77;
    EXPECT_EQ(card->Verify(0, &reason), S_OK);
    EXPECT_EQ(reason, 77u);
}

TEST_F(CardSimTest, PropertiesComeFromTheLastAdapterRecordRead) {
    sim::DisplayLayout layout;
    for (uint32_t i = 0; i < 14; ++i) {
        layout.adapter.words[i] = 0xA0000000u + i;
    }
    layout.adapter.half88 = 0xFFFF;
    layout.adapter.half90 = 0x1234;
    layout.adapter.word460 = 0x460460;
    layout.adapter.word464 = 0x464464;
    std::strcpy(layout.adapter.biosText, "BIOS 7.1");
    sim::MachineBuilder().PlatformClass(2002).Display(layout).Install();

    CComPtr<CCard> card = MakeCard();
    DWORD_PTR value = 9;
    ASSERT_EQ(card->GetProperty(2, &value), S_OK);
    EXPECT_EQ(value, 0u); // nothing read yet

    DWORD reason = 0;
    ASSERT_EQ(card->Verify(0, &reason), S_OK);
    const struct {
        DWORD index;
        DWORD_PTR value;
    } fields[] = {
        {1, 0xA0000006},  {2, 0xA0000005},  {3, 0xA0000007},  {4, 0xA0000008},  {5, 0xA0000000},
        {6, 0xA0000001},  {7, 0xA0000002},  {8, 0xA0000003},  {9, 0xA0000004},  {10, 0xA0000009},
        {11, 0xA000000A}, {12, 0xA000000B}, {14, 0xA000000D}, {16, 0xA000000C}, {17, 65535},
        {18, 0x1234},     {20, 0x460460},   {21, 0x464464},
    };
    for (const auto& field : fields) {
        value = 0;
        EXPECT_EQ(card->GetProperty(field.index, &value), S_OK) << field.index;
        EXPECT_EQ(value, field.value) << field.index;
    }
    for (DWORD index : {0u, 13u, 19u, 22u, 0xFFFFFFFFu}) {
        value = 5;
        EXPECT_EQ(card->GetProperty(index, &value), E_UNEXPECTED) << index;
        EXPECT_EQ(value, 5u) << index;
    }
    ASSERT_EQ(card->GetProperty(15, &value), S_OK);
    EXPECT_STREQ(reinterpret_cast<const char*>(value), "BIOS 7.1");

    // A text that fills the rest of the record unterminated is cut at the record's end.
    std::memset(Driver().Layout().adapter.biosText, 'B', sizeof layout.adapter.biosText);
    Driver().Layout().adapter.word460 = 0x43434343;
    Driver().Layout().adapter.word464 = 0x44444444;
    ASSERT_EQ(card->ReadHardware(0x20), S_OK);
    ASSERT_EQ(card->GetProperty(15, &value), S_OK);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(value)),
              std::string(164, 'B') + "CCCCDDDD");
    EXPECT_EQ(card->GetProperty(20, &value), S_OK);
    EXPECT_EQ(value, 0x43434343u);
}

// The description is the "DriverDesc" of the key the card's virtual device driver names, which
// only the 9x line reaches: on the NT line the device is never found (NT 4 does not even look),
// though here it and the key are laid out. A text that does not fit is not handed out cut.
TEST_F(CardSimTest, DriverDescriptionFromTheKeyTheCardsVxdNames) {
    const struct {
        const char* what;
        int platformClass;
        bool cardVxd;
        const char* description;
        DWORD length;
        HRESULT result;
        const char* text; // null: the buffer untouched
    } cases[] = {
        {"9x, numbered displays", 1002, true, "Zorvane Orbisline 7", 64, S_OK,
         "Zorvane Orbisline 7"},
        {"9x, first release", 1000, true, "Zorvane Orbisline 7", 64, S_OK, "Zorvane Orbisline 7"},
        {"exactly the text and its terminator", 1002, true, "Zorvane Orbisline 7", 20, S_OK,
         "Zorvane Orbisline 7"},
        {"one byte short", 1002, true, "Zorvane Orbisline 7", 19, E_UNEXPECTED, ""},
        {"no description in the key", 1002, true, "", 64, E_UNEXPECTED, ""},
        {"no virtual device driver", 1002, false, "Zorvane Orbisline 7", 64, E_UNEXPECTED, nullptr},
        {"NT 4", 2001, true, "Zorvane Orbisline 7", 64, E_UNEXPECTED, nullptr},
        {"NT 5", 2002, true, "Zorvane Orbisline 7", 64, E_UNEXPECTED, nullptr},
        {"length 0", 1002, true, "Zorvane Orbisline 7", 0, E_UNEXPECTED, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCardVxdChannel::CloseDevice(); // the device is found afresh for each machine
        sim::DisplayLayout layout;
        layout.description = c.description;
        layout.driverKey = "System\\CurrentControlSet\\Services\\Class\\Display\\0000";
        sim::MachineBuilder builder;
        builder.PlatformClass(c.platformClass).ConfigManager().Display(layout);
        if (c.cardVxd) {
            builder.CardVxd();
        }
        builder.Install();
        char buffer[80];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(MakeCard()->GetDriverDescription(buffer, c.length), c.result);
        if (c.text == nullptr) {
            EXPECT_EQ(buffer[0], '#');
        } else {
            EXPECT_STREQ(buffer, c.text);
        }
        EXPECT_EQ(buffer[c.length], '#') << "nothing is written past the length";
    }
    EXPECT_EQ(MakeCard()->GetDriverDescription(nullptr, 64), E_UNEXPECTED);
}

TEST_F(CardSimTest, DeviceKindsByPlatformClassAndUnit) {
    const IID* const monitor = &IID_IMonitorDevice;
    const IID* const tv = &IID_ITvOutDevice;
    const IID* const panel = &IID_IFlatPanelDevice;
    const IID* const video = &IID_IVideoInDevice;
    const struct {
        int platformClass;
        const char* name;
        std::vector<const IID*> accepted;
    } cases[] = {
        {1002, "\\\\.\\Display1\\Unit0", {monitor, video}},
        {1002, "\\\\.\\Display1\\unit1", {tv, panel}},
        // No unit in the name (or NT 4, which has no units): any id at all.
        {1002, "\\\\.\\Display1", {monitor, tv, panel, video, &IID_IDisplayDevice}},
        {2002, "\\\\.\\Display2\\Unit0", {monitor, video}},
        {2003, "\\\\.\\Display2\\Unit1", {tv, panel}},
        {2001, "\\\\.\\Display1\\Unit0", {monitor, tv, panel, video, &IID_IDisplayDevice}},
        {1001, "\\\\.\\Display1\\Unit0", {monitor, tv, panel}},
        {1000, "DISPLAY", {monitor, tv, panel}},
        {2000, "DISPLAY", {monitor, tv, panel}},
        {0, "DISPLAY", {monitor, tv, panel}},
    };
    for (const auto& c : cases) {
        sim::MachineBuilder().PlatformClass(c.platformClass).Install();
        CComPtr<CCard> card = MakeCard(0);
        for (const IID* id : {monitor, tv, panel, video, &IID_IDisplayDevice}) {
            bool accepted = false;
            for (const IID* expected : c.accepted) {
                accepted = accepted || expected == id;
            }
            EXPECT_EQ(card->IsDeviceTypeSupported(c.name, *id), accepted ? S_OK : E_UNEXPECTED)
                << c.platformClass << " " << c.name;
        }
    }
}

TEST_F(CardSimTest, DriverKeyPathAsTheDriverReportsIt) {
    const struct {
        int platformClass;
        const char* keyText;
        const char* expected;
    } cases[] = {
        {2001, "\\REGISTRY\\MACHINE\\System\\CurrentControlSet\\Services\\x\\Device0",
         "System\\CurrentControlSet\\Services\\x\\Device0"},
        {2002, "\\REGISTRY\\MACHINE\\System\\x", "\\REGISTRY\\MACHINE\\System\\x"},
        {2001, "\\Registry\\Machin", "\\Registry\\Machin"},
        {2002, "", "System\\CurrentControlSet\\Services\\lumora\\QUVO"},
        {2001, "", "System\\CurrentControlSet\\Services\\lumora\\QUVO"},
        // On 2003 the root is the driver's own key, found by its mark (null: that key).
        {2003, "", nullptr},
        {1002, "", ""},
        {1002, "System\\CurrentControlSet\\Services\\Class\\Display\\0000",
         "System\\CurrentControlSet\\Services\\Class\\Display\\0000"},
    };
    for (const auto& c : cases) {
        sim::DisplayLayout layout;
        layout.identityKeyText = c.keyText;
        sim::MachineBuilder().PlatformClass(c.platformClass).Display(layout).Install();
        CComPtr<CCard> card = MakeCard();
        DWORD reason = 0;
        card->Verify(0, &reason); // the board type (16) for the folder
        char path[MAX_PATH];
        std::memset(path, '#', sizeof path);
        EXPECT_EQ(card->GetDriverKeyPath(path, sizeof path), S_OK) << c.keyText;
        const std::string expected =
            c.expected != nullptr
                ? c.expected
                : sim::Machine::Current().Displays().Display(1)->DriverKey() + "\\QUVO";
        EXPECT_EQ(path, expected) << c.platformClass << " " << c.keyText;
    }
}

TEST_F(CardSimTest, DriverKeyPathMustFitTheBuffer) {
    sim::DisplayLayout layout;
    layout.identityKeyText = "System\\Key";
    sim::MachineBuilder().PlatformClass(2002).Display(layout).Install();
    CComPtr<CCard> card = MakeCard();
    char path[32];
    std::memset(path, '#', sizeof path);
    EXPECT_EQ(card->GetDriverKeyPath(path, 10), E_UNEXPECTED); // 10 characters need 11
    EXPECT_EQ(path[0], '#');
    EXPECT_EQ(card->GetDriverKeyPath(path, 11), S_OK);
    EXPECT_STREQ(path, "System\\Key");

    // The settings root with the board folder must fit too: unchecked, it ran past the buffer.
    layout.identityKeyText = "";
    sim::MachineBuilder().PlatformClass(2002).Display(layout).Install();
    const std::string combined = "System\\CurrentControlSet\\Services\\lumora\\UnusedRegistryKey";
    std::vector<char> buffer(combined.size() + 8, '#');
    EXPECT_EQ(card->GetDriverKeyPath(buffer.data(), static_cast<DWORD>(combined.size())),
              E_UNEXPECTED);
    EXPECT_EQ(buffer[0], '#');
    EXPECT_EQ(card->GetDriverKeyPath(buffer.data(), static_cast<DWORD>(combined.size() + 1)), S_OK);
    EXPECT_EQ(std::string(buffer.data()), combined);

    // No context on either name, or no identity answer.
    sim::MachineBuilder().PlatformClass(2002).FamilyDisplay().Install();
    EXPECT_EQ(MakeCard(3)->GetDriverKeyPath(path, sizeof path), E_UNEXPECTED);
    sim::MachineBuilder()
        .PlatformClass(2002)
        .FamilyDisplay()
        .FailEscape(1, sim::kEscIdentity)
        .Install();
    EXPECT_EQ(card->GetDriverKeyPath(path, sizeof path), E_UNEXPECTED);
}

TEST_F(CardSimTest, FindDriverKeyFollowsTheDriversMarkAndRemovesIt) {
    const struct {
        int platformClass;
        const char* driverKey; // empty: the platform's usual place
    } cases[] = {
        {2002, ""}, // below Control\Video
        {2001, ""}, // below Services
        {2002, "System\\CurrentControlSet\\Services\\zvdisp\\Device0"},
    };
    for (const auto& c : cases) {
        sim::DisplayLayout layout;
        layout.driverKey = c.driverKey;
        sim::MachineBuilder()
            .PlatformClass(c.platformClass)
            .Key("HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\Video\\{0}\\0000\\QUVO")
            .Number("HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\a\\QUVO",
                    "ZvapiTimeTicks", 0x5A5A) // someone else's mark
            .Display(layout)
            .Install();
        Sleep(1234);
        CComPtr<CCard> card = MakeCard();
        char path[MAX_PATH] = {};
        ASSERT_EQ(card->FindDriverKey("quvo", path), S_OK) << c.driverKey;
        EXPECT_EQ(path, DriverKey());
        EXPECT_EQ(ReadValues(HKEY_LOCAL_MACHINE, DriverKey() + "\\quvo").size(), 0u)
            << "the mark is removed";
        DWORD other = 0;
        EXPECT_TRUE(ReadNumber(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Services\\a\\QUVO",
                               "ZvapiTimeTicks", &other));
        EXPECT_EQ(other, 0x5A5Au);
    }
}

TEST_F(CardSimTest, FindDriverKeyFailsWhenTheMarkIsRefusedOrNotFound) {
    sim::MachineBuilder()
        .PlatformClass(2002)
        .FamilyDisplay()
        .FailEscape(1, sim::kEscRegistryWrite)
        .Install();
    char path[MAX_PATH] = "untouched";
    EXPECT_EQ(MakeCard()->FindDriverKey("QUVO", path), E_UNEXPECTED);
    EXPECT_STREQ(path, "untouched");
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, DriverKey() + "\\QUVO"));

    // A driver key outside both trees: the mark is written but not found, and stays.
    sim::DisplayLayout layout;
    layout.driverKey = "Software\\Zorvane\\Driver";
    sim::MachineBuilder().PlatformClass(2002).Display(layout).Install();
    EXPECT_EQ(MakeCard()->FindDriverKey("QUVO", path), E_UNEXPECTED);
    DWORD mark = 0;
    EXPECT_TRUE(
        ReadNumber(HKEY_LOCAL_MACHINE, "Software\\Zorvane\\Driver\\QUVO", "ZvapiTimeTicks", &mark));
    EXPECT_EQ(mark, timeGetTime());
}

TEST_F(CardSimTest, FindDriverKeyReportsOnlyPathsThatFitItsBuffer) {
    // Driver keys of 259 and 260 characters below Control\Video.
    for (size_t length : {259u, 260u}) {
        std::string key = kSearchRoot;
        while (key.size() + 1 + 100 < length) {
            key += "\\" + std::string(100, 'k');
        }
        key += "\\" + std::string(length - key.size() - 1, 'd');
        ASSERT_EQ(key.size(), length);
        sim::DisplayLayout layout;
        layout.driverKey = key;
        sim::MachineBuilder().PlatformClass(2002).Display(layout).Install();
        char path[MAX_PATH + 1];
        std::memset(path, '#', sizeof path);
        HRESULT result = MakeCard()->FindDriverKey("QUVO", path);
        if (length == 259) {
            EXPECT_EQ(result, S_OK);
            EXPECT_EQ(std::string(path), key);
        } else {
            EXPECT_EQ(result, E_UNEXPECTED);
            EXPECT_EQ(path[0], '#');
        }
    }
}

} // namespace
