// Schemes end to end on simulated machines with a shell, through the exports and the interface
// slots: the live state of two displays saved as a scheme; a scheme file applied that puts every
// setting and the icons back; the stored schemes listed, deleted and saved again.
#include <string>
#include <vector>

#include "sim/capture_devices.h"
#include "sim/capture_filter.h"
#include "sim/display_driver.h"
#include "sim/display_set.h"
#include "sim/machine_builder.h"
#include "tests/schemes/scheme_support.h"
#include "tests/support/registry_probe.h"
#include "tests/support/simulated_display.h"
#include "tests/support/system_test.h"

namespace {

using sim::DesktopIcon;

const std::string kSchemes = "Software\\Zorvane\\ZVAPI\\Schemes";
constexpr uint32_t kTvBrightness = 0x1;
constexpr uint32_t kTvContrast = 0x2;

class SchemeEndToEndSimTest : public SystemTest {
protected:
    // Display 1 with a monitor at 1024 by 768 and an active TV output, display 2 with a monitor
    // at 800 by 600; two desktop icons.
    sim::Machine& Install(int platformClass) {
        sim::DisplayLayout first;
        first.units[sim::kUnitTv] = sim::DisplayLayout::TvUnit();
        first.units[sim::kUnitTv].outputState = 1;
        sim::DisplayLayout second;
        second.current.width = 800;
        second.current.height = 600;
        return sim::MachineBuilder()
            .PlatformClass(platformClass)
            .Display(first)
            .Display(second)
            .DesktopIcon("Computer", 10, 20)
            .DesktopIcon("Documents", 10, 90)
            .Install();
    }
    static sim::DisplayDriver& Driver(sim::Machine& machine, int display) {
        return *machine.Displays().Display(display);
    }
    static int32_t& Adjustment(sim::Machine& machine, int display, uint32_t unit, uint32_t item) {
        return Driver(machine, display)
            .Layout()
            .units[unit]
            .adjust.values[sim::AdjustValueSlot(item)];
    }
    static std::vector<std::string> StoredNames() {
        std::vector<std::string> names;
        ULONG_PTR cursor = 0;
        for (;;) {
            CComPtr<ISchemeNode> scheme;
            if (ZVEnumSchemes(scheme.Receive(), &cursor) != S_OK) {
                return names;
            }
            names.push_back(NameOf(scheme.Get()));
        }
    }
    static std::string Text(const std::string& path, const char* name) {
        std::string value;
        ReadText(HKEY_CURRENT_USER, path, name, &value);
        return value;
    }
    static DWORD Number(const std::string& path, const char* name) {
        DWORD value = 0xFFFFFFFF;
        ReadNumber(HKEY_CURRENT_USER, path, name, &value);
        return value;
    }
};

TEST_F(SchemeEndToEndSimTest, TheSystemSchemeIsStoredWithACardPerDisplayAndADeviceKeyPerDevice) {
    sim::Machine& machine = Install(2002);
    Adjustment(machine, 1, sim::kUnitTv, kTvBrightness) = 65;
    SaveSystemScheme("Home");

    const std::string home = kSchemes + "\\Home";
    EXPECT_EQ(Text(home, "Description"), "Scheme");
    EXPECT_EQ(Text(home + "\\CARD0", "Description"), "TZR");
    EXPECT_EQ(Text(home + "\\CARD0\\Device0", "Description"), "Monitor");
    EXPECT_EQ(Text(home + "\\CARD0\\Device1", "Description"), "TV Out");
    EXPECT_EQ(Text(home + "\\CARD1\\Device0", "Description"), "Monitor");
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, home + "\\CARD1\\Device1"));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, home + "\\CARD2"));
    EXPECT_EQ(Number(home + "\\CARD0\\Device0", "ResolutionX"), 1024u);
    EXPECT_EQ(Number(home + "\\CARD1\\Device0", "ResolutionX"), 800u);
    EXPECT_EQ(Number(home + "\\CARD0\\Device1", "Brightness"), 65u);
    EXPECT_EQ(ValueNames(home + "\\Desktop"), (std::vector<std::string>{"Computer", "Documents"}));
}

TEST_F(SchemeEndToEndSimTest, ASchemeFileAppliedPutsTheModeAndTheIconsBack) {
    // One card for "DISPLAY" on this platform class.
    sim::Machine& machine = Install(2001);
    SaveSystemScheme("Home");
    const std::string home = kSchemes + "\\Home";
    ASSERT_TRUE(KeyExists(HKEY_CURRENT_USER, home + "\\CARD0\\Device1"));

    ChangeDisplaySize(1, 640, 480);
    machine.Shell().Move(0, 500, 500);
    machine.Shell().Move(1, 600, 600);
    const std::string file = WriteScratchFile("home.zvs", "[LOCATION]\r\nKEY=" + home + "\r\n");
    EXPECT_EQ(ZVApplyZvsFile(file.c_str()), S_OK);

    EXPECT_EQ(Driver(machine, 1).CurrentMode().width, 1024u);
    EXPECT_EQ(Driver(machine, 1).CurrentMode().height, 768u);
    EXPECT_EQ(machine.Shell().Icons(),
              (std::vector<DesktopIcon>{{"Computer", 10, 20}, {"Documents", 10, 90}}));
    EXPECT_EQ(machine.Clock().Now(), 0u);
}

// Every setting a scheme holds comes back on the display it was read from: both displays'
// modes, the monitors' gamma and picture position, the flat panel's gamma, the TV output's
// adjustments, the video input's picture and input, and the icons. The second card's mode reaches
// the second display, not the primary.
TEST_F(SchemeEndToEndSimTest, ASchemeFileAppliedPutsEverySettingBackOnItsDisplay) {
    constexpr uint32_t kCaptureIdentity = 0x1234;
    constexpr int32_t kBrightness = 0; // VideoProcAmp_Brightness
    sim::DisplayLayout first;
    first.units[sim::kUnitTv] = sim::DisplayLayout::TvUnit();
    first.units[sim::kUnitTv].outputState = 1;
    first.videoTranslations = {{kCaptureIdentity, 1, first.identityValue}};
    sim::DisplayLayout second;
    second.identityValue = 0x5A560002; // no capture device of its own
    second.units[sim::kUnitFlatPanel] = sim::DisplayLayout::FlatPanelUnit();
    second.current.width = 800;
    second.current.height = 600;
    sim::Machine& machine =
        sim::MachineBuilder()
            .PlatformClass(2002)
            .Display(first)
            .Display(second)
            .CaptureDevice(sim::CaptureFilter::Capture("TZR Video Capture", kCaptureIdentity))
            .DesktopIcon("Computer", 10, 20)
            .DesktopIcon("Documents", 10, 90)
            .Install();
    sim::CaptureFilter& capture = *machine.Capture().Find("TZR Video Capture");
    const uint32_t gamma = sim::kAdjustGamma;
    Adjustment(machine, 1, sim::kUnitTv, kTvBrightness) = 65;
    Adjustment(machine, 1, sim::kUnitTv, kTvContrast) = 30;
    Adjustment(machine, 2, sim::kUnitMonitor, gamma) = 120;
    capture.procAmpSettings[kBrightness].value = 90;
    capture.routing[0] = 1;
    SaveSystemScheme("Home");
    const std::string home = kSchemes + "\\Home";
    ASSERT_EQ(Text(home + "\\CARD0\\Device2", "Description"), "Video In");
    ASSERT_EQ(Number(home + "\\CARD1", "DisplayNumber"), 2u);
    ASSERT_EQ(Text(home + "\\CARD1\\Device1", "CLSID"), "{FDD0C4A0-10DD-11D2-9F6A-EBE03471AF11}");

    ChangeDisplaySize(1, 640, 480);
    ChangeDisplaySize(2, 640, 480);
    Adjustment(machine, 1, sim::kUnitMonitor, gamma) = 150;
    Adjustment(machine, 2, sim::kUnitMonitor, gamma) = 200;
    Adjustment(machine, 2, sim::kUnitFlatPanel, gamma) = 250;
    Driver(machine, 1).Layout().units[sim::kUnitMonitor].geometry.x = 10;
    Adjustment(machine, 1, sim::kUnitTv, kTvBrightness) = 20;
    Adjustment(machine, 1, sim::kUnitTv, kTvContrast) = 5;
    capture.procAmpSettings[kBrightness].value = 200;
    capture.routing[0] = 0;
    machine.Shell().Move(0, 500, 500);
    const std::string file = WriteScratchFile("home.zvs", "[LOCATION]\r\nKEY=" + home + "\r\n");
    EXPECT_EQ(ZVApplyZvsFile(file.c_str()), S_OK);

    EXPECT_EQ(Driver(machine, 1).CurrentMode().width, 1024u);
    EXPECT_EQ(Driver(machine, 2).CurrentMode().width, 800u);
    EXPECT_EQ(Driver(machine, 2).CurrentMode().height, 600u);
    EXPECT_EQ(Adjustment(machine, 1, sim::kUnitMonitor, gamma), 100);
    EXPECT_EQ(Adjustment(machine, 2, sim::kUnitMonitor, gamma), 120);
    EXPECT_EQ(Adjustment(machine, 2, sim::kUnitFlatPanel, gamma), 100);
    EXPECT_EQ(Driver(machine, 1).Layout().units[sim::kUnitMonitor].geometry.x, 0);
    EXPECT_EQ(Adjustment(machine, 1, sim::kUnitTv, kTvBrightness), 65);
    EXPECT_EQ(Adjustment(machine, 1, sim::kUnitTv, kTvContrast), 30);
    EXPECT_EQ(capture.procAmpSettings[kBrightness].value, 90);
    EXPECT_EQ(capture.routing[0], 1);
    EXPECT_EQ(machine.Shell().Icons(),
              (std::vector<DesktopIcon>{{"Computer", 10, 20}, {"Documents", 10, 90}}));
}

TEST_F(SchemeEndToEndSimTest, AFileNameWithoutAFolderIsLookedUpWhereProfileFilesAre) {
    sim::Machine& machine =
        sim::MachineBuilder()
            .PlatformClass(2001)
            .FamilyDisplay()
            .DesktopIcon("Computer", 10, 20)
            .File("C:\\WINDOWS\\home.zvs", "[LOCATION]\r\nKEY=" + kSchemes + "\\Home\r\n")
            .Install();
    SaveSystemScheme("Home");
    machine.Shell().Move(0, 500, 500);
    EXPECT_EQ(ZVApplyZvsFile("home.zvs"), S_OK);
    EXPECT_EQ(machine.Shell().Icons(), (std::vector<DesktopIcon>{{"Computer", 10, 20}}));
}

TEST_F(SchemeEndToEndSimTest, ASchemeFileThatNamesAStoredMonitorAppliesThatMonitorAlone) {
    sim::Machine& machine = Install(2001);
    SaveSystemScheme("Home");
    const std::string monitor = kSchemes + "\\Home\\CARD0\\Device0";
    // What the stored monitor's own Apply answers is what the file passes on.
    CComPtr<IDisplayPersist> object;
    ASSERT_EQ(ZVGeneratePersistObjectFromPath(monitor.c_str(), object.Receive(), nullptr), S_OK);
    const HRESULT applied = object->Apply(0);

    ChangeDisplaySize(1, 640, 480);
    machine.Shell().Move(0, 500, 500);
    const std::string file =
        WriteScratchFile("monitor.zvs", "[LOCATION]\r\nKEY=" + monitor + "\r\n");
    EXPECT_EQ(ZVApplyZvsFile(file.c_str()), applied);
    EXPECT_EQ(Driver(machine, 1).CurrentMode().width, 1024u);
    // The icons are the scheme's: they stay where they are.
    EXPECT_EQ(machine.Shell().Icons(),
              (std::vector<DesktopIcon>{{"Computer", 500, 500}, {"Documents", 10, 90}}));
}

// A monitor stored in the second card's key applies to the second display, as it does when its
// scheme is applied; a monitor stored outside a card's key has no display of its own.
TEST_F(SchemeEndToEndSimTest, AStoredMonitorOfTheSecondCardAppliesToTheSecondDisplay) {
    sim::Machine& machine = Install(2002);
    const uint32_t gamma = sim::kAdjustGamma;
    SaveSystemScheme("Home");
    const std::string monitor = kSchemes + "\\Home\\CARD1\\Device0";
    ChangeDisplaySize(2, 640, 480);
    Adjustment(machine, 2, sim::kUnitMonitor, gamma) = 200;
    const std::string file =
        WriteScratchFile("monitor.zvs", "[LOCATION]\r\nKEY=" + monitor + "\r\n");
    EXPECT_EQ(ZVApplyZvsFile(file.c_str()), S_OK);
    EXPECT_EQ(Driver(machine, 2).CurrentMode().width, 800u);
    EXPECT_EQ(Adjustment(machine, 2, sim::kUnitMonitor, gamma), 100);
    EXPECT_EQ(Driver(machine, 1).ModeChangeCount(), 0u);

    // The same values with no card around them: nothing is detected on this platform class, the
    // gamma cannot be sent.
    CComPtr<IDisplayPersist> object;
    ASSERT_EQ(ZVGeneratePersistObjectFromPath(monitor.c_str(), object.Receive(), nullptr), S_OK);
    const std::string loose = ScratchKey() + "\\Monitor";
    ASSERT_EQ(object->Save(loose.c_str(), HKEY_CURRENT_USER), S_OK);
    Adjustment(machine, 2, sim::kUnitMonitor, gamma) = 200;
    const std::string looseFile =
        WriteScratchFile("loose.zvs", "[LOCATION]\r\nKEY=" + loose + "\r\n");
    EXPECT_EQ(ZVApplyZvsFile(looseFile.c_str()), E_UNEXPECTED);
    EXPECT_EQ(Adjustment(machine, 2, sim::kUnitMonitor, gamma), 200);
}

TEST_F(SchemeEndToEndSimTest, StoredSchemesAreListedDeletedAndSavedAgainWithoutPhantoms) {
    sim::Machine& machine = Install(2002);
    SaveSystemScheme("Home");
    SaveSystemScheme("Work");
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"System Scheme", "Home", "Work"}));

    CComPtr<ISchemeNode> scheme = NewScheme();
    ASSERT_EQ(scheme->DeleteStored((kSchemes + "\\Home").c_str()), S_OK);
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"System Scheme", "Work"}));

    // Work saved again with the second display gone and the monitors alone: it loads back as
    // what was saved, not with the card and the TV output of the first save.
    Driver(machine, 2).Layout().driver = sim::DriverKind::None;
    SaveSystemScheme("Work", 0x1);
    CComPtr<IDisplayPersist> work;
    ASSERT_EQ(
        ZVGeneratePersistObjectFromPath((kSchemes + "\\Work").c_str(), work.Receive(), nullptr),
        S_OK);
    CComPtr<ISchemeNode> loaded;
    ASSERT_EQ(work->QueryInterface(IID_IDisplayNode, loaded.ReceiveVoid()), S_OK);
    DWORD cursor = 0;
    CComPtr<IDisplayNode> card;
    ASSERT_EQ(loaded->EnumChildren(card.Receive(), &cursor), S_OK);
    DWORD started = 0;
    CComPtr<IDisplayDevice> device;
    ASSERT_EQ(card->EnumChildren(device.Receive(), &started), S_OK);
    CLSID classId{};
    device->GetClassID(&classId);
    EXPECT_TRUE(IsEqualCLSID(classId, CLSID_MonitorDevice));
    EXPECT_EQ(card->EnumChildren(device.Receive(), &started), E_UNEXPECTED);
    EXPECT_EQ(loaded->EnumChildren(card.Receive(), &cursor), E_UNEXPECTED);
}

} // namespace
