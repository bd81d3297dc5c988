// Display calls against the simulated machine: which names each platform class gives a device
// context, and how a change of display mode reaches the driver's identity record and the
// current settings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win32.h"
#include "sim/machine.h"
#include "sim/machine_builder.h"

namespace {

bool Opens(const char* name) {
    HDC dc = CreateDCA(name, nullptr, nullptr, nullptr);
    if (dc == nullptr) {
        return false;
    }
    EXPECT_TRUE(DeleteDC(dc));
    return true;
}

TEST(DisplayNamesSimTest, EachPlatformClassKnowsItsNames) {
    const char* names[] = {"DISPLAY",
                           "display",
                           "\\\\.\\Display1",
                           "\\\\.\\DISPLAY2",
                           "\\\\.\\Display1\\Unit0",
                           "\\\\.\\display2\\unit1",
                           "\\\\.\\Display3",
                           "\\\\.\\Display1\\Unit2",
                           "\\\\.\\Display01",
                           "\\\\.\\Display1\\",
                           "\\\\.\\Display0",
                           "SCREEN"};
    // Per class, which of the names open (two displays laid out).
    const struct {
        int platformClass;
        const char* opens; // one letter per name: y opens, n does not
    } cases[] = {
        {0, "yynnnnnnnnnn"},    {1000, "yynnnnnnnnnn"}, {1001, "yynnnnnnnnnn"},
        {1002, "yyyyyynnnnnn"}, {2000, "yynnnnnnnnnn"}, {2001, "yynnnnnnnnnn"},
        {2002, "yyyyyynnnnnn"}, {2003, "yyyyyynnnnnn"},
    };
    for (const auto& c : cases) {
        sim::MachineBuilder()
            .PlatformClass(c.platformClass)
            .FamilyDisplay()
            .FamilyDisplay()
            .Install();
        for (size_t i = 0; i < std::size(names); ++i) {
            EXPECT_EQ(Opens(names[i]), c.opens[i] == 'y') << c.platformClass << " " << names[i];
        }
    }
}

TEST(DisplayNamesSimTest, ContextsReachTheirOwnDisplayAndDieWithTheMachine) {
    sim::DisplayLayout second;
    second.identityValue = 0x2222;
    sim::MachineBuilder().WindowsNt(5, 0).FamilyDisplay().Display(second).Install();
    HDC dc = CreateDCA("\\\\.\\Display2\\Unit1", nullptr, nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    sim::EscapeRecord record{};
    auto identity = [&record, dc]() {
        std::memset(&record, 0, sizeof record);
        record.function = sim::kEscIdentity;
        record.size = sim::kEscapeRecordSize;
        record.status = 0xFFFFFFFF;
        record.unit = sim::kUnitMonitor;
        record.flags = sim::kFlagRead;
        return ExtEscape(dc, sim::kDriverEscape, sizeof record, reinterpret_cast<LPCSTR>(&record),
                         sizeof record, reinterpret_cast<LPSTR>(&record));
    };
    EXPECT_EQ(identity(), 1);
    EXPECT_EQ(reinterpret_cast<sim::IdentityRecord*>(record.payload)->identityValue, 0x2222u);
    // Short buffers are an error, not a request.
    EXPECT_LT(ExtEscape(dc, sim::kDriverEscape, 100, reinterpret_cast<LPCSTR>(&record),
                        sizeof record, reinterpret_cast<LPSTR>(&record)),
              0);

    sim::MachineBuilder().WindowsNt(5, 0).FamilyDisplay().FamilyDisplay().Install();
    EXPECT_LT(identity(), 0);
    EXPECT_EQ(record.status, 0xFFFFFFFFu);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
}

TEST(DisplayNamesSimTest, ADeviceNameChoosesTheDisplayOnlyBesideDisplayOrNoDriverName) {
    sim::MachineBuilder().WindowsNt(5, 0).FamilyDisplay().Install();
    const struct {
        const char* driver;
        const char* device;
        bool opens;
    } cases[] = {
        {"DISPLAY", "\\\\.\\Display1", true},
        {nullptr, "\\\\.\\Display1", true},
        {"DISPLAY", "\\\\.\\Display2", false},
        {"\\\\.\\Display1", "anything", true},
        {nullptr, nullptr, false},
    };
    for (const auto& c : cases) {
        HDC dc = CreateDCA(c.driver, c.device, nullptr, nullptr);
        EXPECT_EQ(dc != nullptr, c.opens)
            << (c.driver ? c.driver : "-") << " " << (c.device ? c.device : "-");
        DeleteDC(dc);
    }
}

DEVMODEA Request(DWORD fields, DWORD depth, DWORD width, DWORD height, DWORD rate) {
    DEVMODEA mode;
    std::memset(&mode, 0, sizeof mode);
    mode.dmSize = 148;
    mode.dmFields = fields;
    mode.dmBitsPerPel = depth;
    mode.dmPelsWidth = width;
    mode.dmPelsHeight = height;
    mode.dmDisplayFrequency = rate;
    return mode;
}

DEVMODEA Settings(DWORD which, const char* device = nullptr) {
    DEVMODEA mode;
    std::memset(&mode, 0xCD, sizeof mode);
    mode.dmSize = 148;
    EXPECT_TRUE(EnumDisplaySettingsA(device, which, &mode));
    return mode;
}

sim::IdentityRecord Identity() {
    HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    sim::EscapeRecord record{};
    record.function = sim::kEscIdentity;
    record.size = sim::kEscapeRecordSize;
    record.status = 0xFFFFFFFF;
    record.unit = sim::kUnitMonitor;
    record.flags = sim::kFlagRead;
    ExtEscape(dc, sim::kDriverEscape, sizeof record, reinterpret_cast<LPCSTR>(&record),
              sizeof record, reinterpret_cast<LPSTR>(&record));
    DeleteDC(dc);
    EXPECT_EQ(record.status, 0u);
    sim::IdentityRecord identity;
    std::memcpy(&identity, record.payload, sizeof identity);
    return identity;
}

TEST(DisplaySettingsSimTest, ModeChangesReachTheIdentityAndTheCurrentSettings) {
    sim::MachineBuilder().WindowsNt(5, 0).FamilyDisplay().Install();
    DEVMODEA current = Settings(ENUM_CURRENT_SETTINGS);
    EXPECT_EQ(current.dmBitsPerPel, 16u);
    EXPECT_EQ(current.dmPelsWidth, 1024u);
    EXPECT_EQ(current.dmPelsHeight, 768u);
    EXPECT_EQ(current.dmDisplayFrequency, 60u);
    EXPECT_EQ(current.dmDisplayFlags, 0u);
    EXPECT_EQ(current.dmSize, 148);                 // the caller's size is kept
    EXPECT_EQ(current.dmPanningWidth, 0xCDCDCDCDu); // nothing beyond it is written

    // A test changes nothing.
    DEVMODEA depth = Request(DM_BITSPERPEL, 32, 0, 0, 0);
    EXPECT_EQ(ChangeDisplaySettingsA(&depth, CDS_TEST), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(Identity().depth, 16);

    // Flags 0 change the mode for now, the registry keeps the old one.
    EXPECT_EQ(ChangeDisplaySettingsA(&depth, 0), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(Identity().depth, 32);
    EXPECT_EQ(Settings(ENUM_CURRENT_SETTINGS).dmBitsPerPel, 32u);
    EXPECT_EQ(Settings(ENUM_REGISTRY_SETTINGS).dmBitsPerPel, 16u);

    // Resolution with the registry: the rate stays where the new size offers it.
    DEVMODEA size = Request(DM_PELSWIDTH | DM_PELSHEIGHT, 0, 800, 600, 0);
    EXPECT_EQ(ChangeDisplaySettingsA(&size, CDS_UPDATEREGISTRY), DISP_CHANGE_SUCCESSFUL);
    sim::IdentityRecord identity = Identity();
    EXPECT_EQ(identity.width, 800);
    EXPECT_EQ(identity.height, 600);
    EXPECT_EQ(identity.depth, 32);
    EXPECT_EQ(identity.refresh, 60);
    EXPECT_EQ(Settings(ENUM_REGISTRY_SETTINGS).dmPelsWidth, 800u);

    DEVMODEA rate = Request(DM_DISPLAYFREQUENCY, 0, 0, 0, 75);
    EXPECT_EQ(ChangeDisplaySettingsA(&rate, 0), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(Identity().refresh, 75);
    EXPECT_EQ(Settings(ENUM_CURRENT_SETTINGS, "\\\\.\\Display1").dmDisplayFrequency, 75u);

    // No mode record: back to the registry's mode.
    EXPECT_EQ(ChangeDisplaySettingsA(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(Identity().refresh, 60);
    EXPECT_EQ(sim::Machine::Current().Displays().Display(1)->ModeChangeCount(), 5u);
}

// The named forms reach the display of the name alone; null is the primary; a unit of a display,
// the driver name or an unknown name is no display device.
TEST(DisplaySettingsSimTest, TheNamedFormsChangeAndReadTheDisplayOfTheName) {
    sim::MachineBuilder().PlatformClass(2002).FamilyDisplay().FamilyDisplay().Install();
    sim::DisplaySet& displays = sim::Machine::Current().Displays();
    DEVMODEA small = Request(DM_PELSWIDTH | DM_PELSHEIGHT, 0, 800, 600, 0);
    EXPECT_EQ(ChangeDisplaySettingsExA("\\\\.\\Display2", &small, nullptr, 0, nullptr),
              DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(displays.Display(2)->CurrentMode().width, 800u);
    EXPECT_EQ(displays.Display(1)->CurrentMode().width, 1024u);
    DEVMODEA smaller = Request(DM_PELSWIDTH | DM_PELSHEIGHT, 0, 640, 480, 0);
    EXPECT_EQ(ChangeDisplaySettingsExA(nullptr, &smaller, nullptr, 0, nullptr),
              DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(displays.Display(1)->CurrentMode().width, 640u);
    EXPECT_EQ(Settings(ENUM_CURRENT_SETTINGS, "\\\\.\\Display2").dmPelsWidth, 800u);
    for (const char* name : {"\\\\.\\Display2\\Unit0", "\\\\.\\Display3", "DISPLAY2", "DISPLAY"}) {
        EXPECT_EQ(ChangeDisplaySettingsExA(name, &small, nullptr, 0, nullptr), DISP_CHANGE_BADPARAM)
            << name;
        DEVMODEA mode;
        mode.dmSize = 148;
        SetLastError(0);
        EXPECT_FALSE(EnumDisplaySettingsA(name, ENUM_CURRENT_SETTINGS, &mode)) << name;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << name;
    }
    EXPECT_EQ(displays.Display(1)->ModeChangeCount() + displays.Display(2)->ModeChangeCount(), 2u);
}

TEST(DisplaySettingsSimTest, RefusedChangesAnswerTheirCodeAndChangeNothing) {
    sim::DisplayLayout layout;
    layout.depthChangeNeedsRestart = true;
    sim::MachineBuilder().Windows9x().Display(layout).Install();
    DEVMODEA unknownSize = Request(DM_PELSWIDTH | DM_PELSHEIGHT, 0, 1152, 864, 0);
    DEVMODEA unknownRate = Request(DM_DISPLAYFREQUENCY, 0, 0, 0, 85);
    DEVMODEA depth = Request(DM_BITSPERPEL, 8, 0, 0, 0);
    DEVMODEA tiny = depth;
    tiny.dmSize = 100;
    const struct {
        DEVMODEA* mode;
        DWORD flags;
        LONG answer;
    } cases[] = {
        {&unknownSize, 0, DISP_CHANGE_BADMODE},
        {&unknownRate, CDS_TEST, DISP_CHANGE_BADMODE},
        {&depth, 0x00800000, DISP_CHANGE_BADFLAGS},
        {&tiny, 0, DISP_CHANGE_BADMODE},
        {&depth, CDS_TEST, DISP_CHANGE_SUCCESSFUL},
        {&depth, CDS_UPDATEREGISTRY, DISP_CHANGE_RESTART},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChangeDisplaySettingsA(c.mode, c.flags), c.answer) << c.mode->dmFields;
        EXPECT_EQ(Identity().depth, 16);
    }
    // The restart's mode is the one stored.
    EXPECT_EQ(Settings(ENUM_REGISTRY_SETTINGS).dmBitsPerPel, 8u);

    sim::Machine::Current().Displays().Display(1)->FailModeChanges(DISP_CHANGE_FAILED);
    EXPECT_EQ(ChangeDisplaySettingsA(&unknownRate, 0), DISP_CHANGE_FAILED);
}

TEST(DisplaySettingsSimTest, ModesAreListedByIndex) {
    sim::DisplayLayout layout;
    layout.modes = {
        {640, 480, 8, 60, false}, {1024, 768, 16, 60, false}, {1024, 768, 16, 87, true}};
    layout.current = layout.modes[2];
    sim::MachineBuilder().Windows9x().Display(layout).Install();
    DEVMODEA mode = Settings(1);
    EXPECT_EQ(mode.dmPelsWidth, 1024u);
    EXPECT_EQ(mode.dmDisplayFrequency, 60u);
    EXPECT_EQ(Settings(ENUM_CURRENT_SETTINGS).dmDisplayFlags, static_cast<DWORD>(DM_INTERLACED));
    EXPECT_EQ(Identity().refreshKind, 2); // an interlaced rate
    EXPECT_FALSE(EnumDisplaySettingsA(nullptr, 3, &mode));
    EXPECT_FALSE(EnumDisplaySettingsA("\\\\.\\Display1", ENUM_CURRENT_SETTINGS, &mode)); // 9x
}

} // namespace
