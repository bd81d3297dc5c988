// zvctl's device commands on the host: settings read and set through the device's interface,
// applied to the hardware or only stored, and bad input that changes nothing.
#include "tests/zvctl/zvctl_runner.h"

namespace {

class ZvctlDevicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(zvctl_.Run({"--machine", zvctl_.Write("nt4.json", kNt4Machine), "version"}).code,
                  0);
    }

    // The monitor's settings by name, as `get --json` lists them.
    std::map<std::string, nlohmann::json> Monitor() {
        ZvctlResult result = zvctl_.Run({"get", "monitor", "--json"});
        EXPECT_EQ(result.code, 0) << result;
        std::map<std::string, nlohmann::json> settings;
        const nlohmann::json device = result.Json();
        for (const nlohmann::json& setting : device["settings"]) {
            settings[setting["name"]] = setting;
        }
        return settings;
    }

    ZvctlRunner zvctl_;
};

TEST_F(ZvctlDevicesTest, ListingGivesUnitsRangesCodesAndVerify) {
    ZvctlResult result = zvctl_.Run({"devices", "--json"});
    ASSERT_EQ(result.code, 0) << result;
    nlohmann::json devices = result.Json();
    ASSERT_EQ(devices.size(), 2u) << result;
    EXPECT_EQ(devices[0]["device"], "monitor");
    EXPECT_EQ(devices[0]["verify"]["usable"], true);
    EXPECT_EQ(devices[0]["verify"]["reasonText"], "usable");
    // The card offers a video input where the machine has no capture device.
    EXPECT_EQ(devices[1]["device"], "video-in");
    EXPECT_EQ(devices[1]["verify"]["usable"], false);
    EXPECT_EQ(devices[1]["verify"]["reasonText"], "no capture device");
    auto settings = Monitor();
    EXPECT_EQ(settings["depth"]["value"], 16);
    EXPECT_EQ(settings["depth"]["unit"], "bits per pixel");
    EXPECT_EQ(settings["resolution"]["value"], "1024x768");
    EXPECT_EQ(settings["gamma"]["range"],
              nlohmann::json({{"minimum", 50}, {"maximum", 300}, {"step", 10}}));
    EXPECT_EQ(settings["output"]["value"], "on");
    EXPECT_EQ(settings["output"]["codes"], nlohmann::json({"off", "on"}));
}

TEST_F(ZvctlDevicesTest, AppliedSettingsReachTheHardwareAndStay) {
    const std::vector<std::pair<std::string, nlohmann::json>> changes = {
        {"resolution", "800x600"}, {"depth", 32}, {"refresh", 75}, {"gamma", 150}};
    for (const auto& [name, value] : changes) {
        const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
        ZvctlResult result = zvctl_.Run({"set", "monitor", name, text});
        EXPECT_EQ(result.code, 0) << result;
    }
    // Each later run reads the hardware afresh.
    auto settings = Monitor();
    EXPECT_EQ(settings["resolution"]["value"], "800x600");
    EXPECT_EQ(settings["depth"]["value"], 32);
    EXPECT_EQ(settings["refresh"]["value"], 75);
    EXPECT_EQ(settings["gamma"]["value"], 150);
    // With its output off the monitor reads as not usable.
    EXPECT_EQ(zvctl_.Run({"set", "monitor", "output", "off"}).code, 0);
    ZvctlResult off = zvctl_.Run({"devices", "--json"});
    const nlohmann::json devices = off.Json();
    EXPECT_EQ(devices[0]["verify"]["usable"], false) << off;
}

TEST_F(ZvctlDevicesTest, StoredOnlySettingsLeaveTheHardware) {
    ZvctlResult stored =
        zvctl_.Run({"set", "monitor", "resolution", "640x480", "--store-in", "Software\\Kept"});
    ASSERT_EQ(stored.code, 0) << stored;
    EXPECT_EQ(Monitor()["resolution"]["value"], "1024x768");
    ZvctlResult exported = zvctl_.Run({"registry", "export"});
    EXPECT_NE(exported.out.find("[HKEY_CURRENT_USER\\Software\\Kept]\n\"CLSID\"=\"{73F5C9C0-"),
              std::string::npos);
    EXPECT_NE(exported.out.find("\"ResolutionX\"=dword:00000280\n\"ResolutionY\"=dword:000001e0"),
              std::string::npos);

    // The monitor keeps its gamma only when it sends it: storing it alone would store the old
    // value, so it is refused and nothing is written.
    const auto before = zvctl_.StateSnapshot();
    ZvctlResult gamma =
        zvctl_.Run({"set", "monitor", "gamma", "150", "--store-in", "Software\\Other"});
    EXPECT_EQ(gamma.code, 1) << gamma;
    EXPECT_TRUE(gamma.OneLineError()) << gamma;
    EXPECT_EQ(zvctl_.StateSnapshot(), before);
}

TEST_F(ZvctlDevicesTest, BadInputChangesNothing) {
    const std::vector<std::vector<std::string>> cases = {
        {"set", "monitor", "resolution", "800by600"},
        {"set", "monitor", "resolution", "800x"},
        {"set", "monitor", "depth", "sixteen"},
        {"set", "monitor", "depth", "99999999999"},
        {"set", "monitor", "output", "sideways"},
        {"set", "monitor", "colour", "16"},
        {"set", "projector", "depth", "16"},
        {"set", "tv-out", "brightness", "10"},
        {"set", "monitor", "depth", "16", "--card", "2"},
        {"get", "monitor", "volume"},
        {"move", "monitor", "sideways"},
        {"resize", "monitor", "rounder"},
        {"modes", "--depth", "8bit"},
        {"modes", "--depth", "0"},
        {"modes", "--size", "big"},
        {"set", "monitor", "depth", "16", "--store-in", "\\Software\\X"},
        {"set", "monitor", "depth", "16", "--store-in", ""},
    };
    zvctl_.ExpectBadInput(cases);
}

TEST_F(ZvctlDevicesTest, StoringADeviceNeverOverwritesAnotherObject) {
    ASSERT_EQ(zvctl_.Run({"save", "Work"}).code, 0);
    const auto before = zvctl_.StateSnapshot();
    ZvctlResult result = zvctl_.Run(
        {"set", "monitor", "depth", "8", "--store-in", "Software\\Zorvane\\ZVAPI\\Schemes\\Work"});
    EXPECT_EQ(result.code, 2) << result;
    EXPECT_TRUE(result.OneLineError()) << result;
    EXPECT_EQ(zvctl_.StateSnapshot(), before);
    // The same kind again is an update of what is stored there.
    ASSERT_EQ(zvctl_.Run({"set", "monitor", "depth", "8", "--store-in", "Software\\M"}).code, 0);
    EXPECT_EQ(zvctl_.Run({"set", "monitor", "depth", "32", "--store-in", "Software\\M"}).code, 0);
}

TEST_F(ZvctlDevicesTest, PictureMovesAndResizesByTheDevicesSteps) {
    EXPECT_EQ(zvctl_.Run({"move", "monitor", "up"}).code, 0);
    EXPECT_EQ(zvctl_.Run({"resize", "monitor", "wider", "--fine"}).code, 0);
    ZvctlResult stored = zvctl_.Run({"set", "monitor", "depth", "16", "--store-in", "Software\\G"});
    ASSERT_EQ(stored.code, 0) << stored;
    ZvctlResult exported = zvctl_.Run({"registry", "export"});
    // The stored picture position and size are what the hardware holds after the steps.
    EXPECT_EQ(exported.out.find("[HKEY_CURRENT_USER\\Software\\G]"),
              exported.out.rfind("[HKEY_CURRENT_USER\\Software\\G]"));
    EXPECT_EQ(exported.out.find("\"ScreenPosY\"=dword:00000000\n\"ScreenSizeX\"=dword:00000064"),
              std::string::npos)
        << exported.out;
}

} // namespace

namespace {

// A value as a command takes it.
std::string Output(const nlohmann::json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// The built-in machine: one card with every kind of device.
TEST(ZvctlDevicesBuiltInTest, EveryDeviceOfTheCardTakesItsSettings) {
    ZvctlRunner zvctl;
    const std::vector<std::vector<std::string>> changes = {
        {"tv-out", "brightness", "70"},    {"tv-out", "scan-mode", "scan-1061"},
        {"video-in", "brightness", "100"}, {"video-in", "signal", "second"},
        {"flat-panel", "gamma", "150"},    {"monitor", "depth", "32"}};
    for (const std::vector<std::string>& change : changes) {
        ZvctlResult result = zvctl.Run({"set", change[0], change[1], change[2]});
        EXPECT_EQ(result.code, 0) << result;
    }
    // Each read in a later run, from the hardware.
    for (const std::vector<std::string>& change : changes) {
        ZvctlResult result = zvctl.Run({"get", change[0], change[1], "--json"});
        ASSERT_EQ(result.code, 0) << result;
        const nlohmann::json device = result.Json();
        EXPECT_EQ(Output(device["settings"][0]["value"]), change[2])
            << change[0] << " " << change[1];
    }
}

TEST(ZvctlDevicesBuiltInTest, SystemSchemeNamesUnitsCodesAndReasons) {
    ZvctlRunner zvctl;
    ZvctlResult result = zvctl.Run({"show", "--json"});
    ASSERT_EQ(result.code, 0) << result;
    const nlohmann::json scheme = result.Json();
    EXPECT_EQ(scheme["name"], "System Scheme");
    ASSERT_EQ(scheme["cards"].size(), 1u);
    const nlohmann::json& card = scheme["cards"][0];
    EXPECT_EQ(card["verify"]["reasonText"], "usable");
    std::map<std::string, nlohmann::json> devices;
    for (const nlohmann::json& device : card["devices"]) {
        devices[device["device"]] = device;
    }
    ASSERT_EQ(devices.size(), 4u);
    EXPECT_EQ(devices["tv-out"]["verify"]["reasonText"], "device inactive");
    EXPECT_EQ(devices["video-in"]["verify"]["reasonText"], "usable");
    const nlohmann::json& monitor = devices["monitor"]["settings"];
    EXPECT_EQ(monitor[0],
              nlohmann::json({{"name", "depth"}, {"unit", "bits per pixel"}, {"value", 16}}));
    const nlohmann::json& video = devices["video-in"]["settings"];
    EXPECT_EQ(video[5]["name"], "standard");
    EXPECT_EQ(video[5]["value"], "pal-b");
    EXPECT_TRUE(video[5].contains("codes"));
    // The text form says the same.
    ZvctlResult text = zvctl.Run({"show"});
    EXPECT_NE(text.out.find("  tv-out: device inactive\n"), std::string::npos) << text;
    EXPECT_NE(text.out.find("    standard = pal-b  ("), std::string::npos) << text;
}

TEST(ZvctlDevicesBuiltInTest, CardsAndTheCardEnumeration) {
    ZvctlRunner zvctl;
    ZvctlResult cards = zvctl.Run({"cards", "--json"});
    ASSERT_EQ(cards.code, 0) << cards;
    const nlohmann::json list = cards.Json();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]["devices"], nlohmann::json({"monitor", "tv-out", "flat-panel", "video-in"}));
    EXPECT_EQ(list[0]["properties"]["2"], 16); // the board type of the simulated adapter
    EXPECT_EQ(list[0]["properties"]["15"], "ZV BIOS 3.20.07");
    EXPECT_TRUE(list[0]["driverKey"].get<std::string>().rfind("System\\CurrentControlSet\\", 0) ==
                0);

    ZvctlResult enumerated = zvctl.Run({"cards", "enumerate", "--json"});
    ASSERT_EQ(enumerated.code, 0) << enumerated;
    const nlohmann::json found = enumerated.Json();
    EXPECT_EQ(found["result"], 1);
    EXPECT_EQ(found["dynamicCards"],
              nlohmann::json::parse(R"([{"name": "Orbisline 7", "values": {}}])"));
    // The list it wrote stays in the registry.
    EXPECT_NE(zvctl.Run({"registry", "export"}).out.find("\\CardEnum\\DynCardEnum\\Orbisline 7]"),
              std::string::npos);
}

} // namespace
