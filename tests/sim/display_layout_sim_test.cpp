// What the builder lays out beside the displays: the driver's registry data from its mode list,
// the 9x card's virtual device driver with its configuration-manager entries, and a platform
// release per platform class.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32.h"
#include "sim/machine.h"
#include "sim/machine_builder.h"
#include "sim/registry_store.h"

namespace {

using namespace sim;

std::vector<std::string> Subkeys(const std::string& path) {
    std::vector<std::string> names;
    if (auto key = Machine::Current().Registry().Find(path)) {
        key->subkeys.ForEach([&names](const auto& subkey) { names.push_back(subkey->name); });
    }
    return names;
}

std::string Text(const std::string& path, const std::string& name) {
    auto key = Machine::Current().Registry().Find(path);
    if (!key) {
        return "<no key>";
    }
    RegistryValue* value = RegistryStore::FindValue(*key, name);
    if (value == nullptr) {
        return "<no value>";
    }
    return std::string(value->data.begin(), value->data.end()).c_str();
}

DisplayLayout FewModes(ModeKeys keys) {
    DisplayLayout layout;
    layout.modeKeys = keys;
    layout.modes = {{320, 200, 8, 70, false},  {640, 480, 8, 60, false},
                    {640, 480, 16, 60, false}, {640, 480, 16, 72, false},
                    {1024, 768, 16, 87, true}, {1024, 768, 32, 60, false}};
    layout.current = layout.modes[2];
    return layout;
}

TEST(DisplayLayoutSimTest, ModeTreesFollowTheModeList) {
    MachineBuilder().Windows9x().Display(FewModes(ModeKeys::Tree)).Install();
    const std::string key =
        "HKEY_LOCAL_MACHINE\\" + Machine::Current().Displays().Display(1)->DriverKey();
    EXPECT_EQ(Text(key, "DriverDesc"), "Zorvane Orbisline 7");
    EXPECT_EQ(Subkeys(key + "\\Modes"), (std::vector<std::string>{"16", "32", "8"}));
    EXPECT_EQ(Subkeys(key + "\\Modes\\16"), (std::vector<std::string>{"1024,768", "640,480"}));
    EXPECT_EQ(Subkeys(key + "\\Modes\\16\\640,480"), (std::vector<std::string>{"60", "72"}));
    EXPECT_EQ(Subkeys(key + "\\Modes\\16\\1024,768"), (std::vector<std::string>{"87i"}));
    // The small modes sit in the DirectDraw tree only.
    EXPECT_EQ(Subkeys(key + "\\Modes\\8"), (std::vector<std::string>{"640,480"}));
    EXPECT_EQ(Subkeys(key + "\\DDRawModes\\8"), (std::vector<std::string>{"320,200"}));
    EXPECT_EQ(Subkeys(key + "\\DDRawModes\\8\\320,200"), (std::vector<std::string>{"70"}));
}

TEST(DisplayLayoutSimTest, DepthEightListsHoldTheRatesOfTheOtherDepths) {
    MachineBuilder().Windows9x().Display(FewModes(ModeKeys::Depth8List)).Install();
    const std::string modes =
        "HKEY_LOCAL_MACHINE\\" + Machine::Current().Displays().Display(1)->DriverKey() + "\\Modes";
    EXPECT_TRUE(Subkeys(modes + "\\16\\640,480").empty());
    EXPECT_TRUE(Subkeys(modes + "\\32\\1024,768").empty());
    EXPECT_EQ(Text(modes + "\\8\\640,480", ""), "60,72");
    EXPECT_EQ(Text(modes + "\\8\\1024,768", ""), "87i,60");
    // Depth 8 keeps its own rate keys.
    EXPECT_EQ(Subkeys(modes + "\\8\\640,480"), (std::vector<std::string>{"60"}));
}

TEST(DisplayLayoutSimTest, DisplaysWithoutAFamilyOrForeignDriverGetNoRegistryData) {
    DisplayLayout quiet;
    quiet.writeModeKeys = false;
    MachineBuilder().WindowsNt(5, 0).DriverlessDisplay().Display(quiet).Install();
    DisplaySet& displays = Machine::Current().Displays();
    EXPECT_FALSE(Machine::Current().Registry().Find("HKEY_LOCAL_MACHINE\\" +
                                                    displays.Display(1)->DriverKey()));
    const std::string second = "HKEY_LOCAL_MACHINE\\" + displays.Display(2)->DriverKey();
    EXPECT_TRUE(Machine::Current().Registry().Find(second));
    EXPECT_TRUE(Subkeys(second).empty());
    EXPECT_NE(displays.Display(1)->DriverKey(), displays.Display(2)->DriverKey());
}

TEST(DisplayLayoutSimTest, ABadCurrentModeIsRefused) {
    DisplayLayout layout;
    layout.current.width = 1111;
    EXPECT_THROW(MachineBuilder().Display(layout).Install(), std::invalid_argument);
    EXPECT_THROW(MachineBuilder().FailEscape(1, kEscIdentity), std::invalid_argument);
}

TEST(DisplayLayoutSimTest, CardVxdAnswersTheDriverKeyOnTheNineXLine) {
    ConfigManagerDevice other;
    other.entry = "0000";
    other.hardwareKey = "PCI\\VEN_9999&DEV_0001\\000000";
    other.driver = "Display\\0009";
    other.mfg = "Another Maker";
    MachineBuilder().Windows9x().ConfigManagerEntry(other).FamilyDisplay().CardVxd().Install();

    const std::string entry = "HKEY_DYN_DATA\\Config Manager\\Enum\\0001";
    const std::string hardware = Text(entry, "HardWareKey");
    EXPECT_EQ(Text("HKEY_LOCAL_MACHINE\\Enum\\" + hardware, "Class"), "Display");
    const std::string driver = Text("HKEY_LOCAL_MACHINE\\Enum\\" + hardware, "Driver");
    EXPECT_EQ(driver, "Display\\0000");
    const std::string defaults =
        "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\Class\\" + driver + "\\Default";
    EXPECT_EQ(Text(defaults, "Mfg"), "Zorvane");
    EXPECT_EQ(Text(defaults, "cardvdd"), "ZVMINI.VXD");
    EXPECT_EQ(Text("HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\Class\\Display\\0009"
                   "\\Default",
                   "Mfg"),
              "Another Maker");

    HANDLE vxd = CreateFileA("\\\\.\\ZVMINI.VXD", 0, 0, nullptr, OPEN_EXISTING,
                             FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    ASSERT_NE(vxd, INVALID_HANDLE_VALUE);
    char path[128];
    DWORD returned = 0;
    ASSERT_TRUE(DeviceIoControl(vxd, 2, nullptr, 0, path, sizeof path, &returned, nullptr));
    EXPECT_STREQ(path, "System\\CurrentControlSet\\Services\\Class\\Display\\0000");
    EXPECT_EQ(returned, std::string(path).size() + 1);
    EXPECT_FALSE(DeviceIoControl(vxd, 2, nullptr, 0, path, 10, &returned, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_FALSE(DeviceIoControl(vxd, 3, nullptr, 0, path, sizeof path, &returned, nullptr));
    CloseHandle(vxd);

    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_DYN_DATA, "Config Manager\\Enum", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST(DisplayLayoutSimTest, CardVxdNeedsANineXDriverKey) {
    EXPECT_THROW(MachineBuilder().WindowsNt(5, 0).FamilyDisplay().CardVxd().Install(),
                 std::invalid_argument);
}

TEST(DisplayLayoutSimTest, EachPlatformClassHasARelease) {
    const struct {
        int platformClass;
        DWORD platform, major, minor, lowBuild;
    } cases[] = {
        {0, VER_PLATFORM_WIN32s, 3, 10, 0},
        {1000, VER_PLATFORM_WIN32_WINDOWS, 4, 0, 950},
        {1001, VER_PLATFORM_WIN32_WINDOWS, 4, 0, 1111},
        {1002, VER_PLATFORM_WIN32_WINDOWS, 4, 10, 1998},
        {2000, VER_PLATFORM_WIN32_NT, 3, 51, 1057},
        {2001, VER_PLATFORM_WIN32_NT, 4, 0, 1381},
        {2002, VER_PLATFORM_WIN32_NT, 5, 0, 2195},
        {2003, VER_PLATFORM_WIN32_NT, 5, 1, 2600},
    };
    for (const auto& c : cases) {
        MachineBuilder().PlatformClass(c.platformClass).Install();
        OSVERSIONINFOA info{};
        info.dwOSVersionInfoSize = sizeof info;
        ASSERT_TRUE(GetVersionExA(&info)) << c.platformClass;
        EXPECT_EQ(info.dwPlatformId, c.platform) << c.platformClass;
        EXPECT_EQ(info.dwMajorVersion, c.major) << c.platformClass;
        EXPECT_EQ(info.dwMinorVersion, c.minor) << c.platformClass;
        EXPECT_EQ(LOWORD(info.dwBuildNumber), c.lowBuild) << c.platformClass;
    }
    EXPECT_THROW(MachineBuilder().PlatformClass(1500), std::invalid_argument);
}

} // namespace
