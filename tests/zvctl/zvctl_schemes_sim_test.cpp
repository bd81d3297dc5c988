// zvctl's scheme commands on the host: stored schemes listed, shown, deleted, matched against
// the hardware, written as scheme files and applied from them, moved between state folders as
// REGEDIT4, and bad input that changes nothing.
#include "tests/zvctl/zvctl_runner.h"

namespace {

class ZvctlSchemesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(zvctl_.Run({"save", "Work"}).code, 0); }

    ZvctlRunner zvctl_;
};

TEST_F(ZvctlSchemesTest, StoredSchemesAreListedShownAndDeleted) {
    ASSERT_EQ(zvctl_.Run({"save", "Home"}).code, 0);
    EXPECT_EQ(zvctl_.Run({"schemes", "--json"}).Json(), nlohmann::json({"Home", "Work"}));
    ZvctlResult shown = zvctl_.Run({"show", "Work", "--json"});
    ASSERT_EQ(shown.code, 0) << shown;
    const nlohmann::json scheme = shown.Json();
    EXPECT_EQ(scheme["name"], "Work");
    EXPECT_EQ(scheme["live"], false);
    ASSERT_EQ(scheme["cards"].size(), 1u);
    std::vector<std::string> devices;
    for (const nlohmann::json& device : scheme["cards"][0]["devices"]) {
        devices.push_back(device["device"]);
    }
    EXPECT_EQ(devices, (std::vector<std::string>{"monitor", "tv-out", "flat-panel", "video-in"}));
    // A stored scheme shows the values it stores, read from its keys.
    const nlohmann::json& monitor = scheme["cards"][0]["devices"][0]["settings"];
    EXPECT_EQ(monitor[1],
              nlohmann::json({{"name", "resolution"}, {"unit", "pixels"}, {"value", "1024x768"}}));

    ZvctlResult deleted = zvctl_.Run({"delete", "Home"});
    ASSERT_EQ(deleted.code, 0) << deleted;
    EXPECT_EQ(zvctl_.Run({"schemes", "--json"}).Json(), nlohmann::json({"Work"}));
}

TEST_F(ZvctlSchemesTest, SettingStoredInASchemeReachesTheHardwareOnlyWhenApplied) {
    ZvctlResult stored =
        zvctl_.Run({"set", "monitor", "resolution", "640x480", "--scheme", "Work"});
    ASSERT_EQ(stored.code, 0) << stored;
    EXPECT_EQ(zvctl_.MonitorResolution(), "1024x768");
    ASSERT_EQ(zvctl_.Run({"apply", "Work"}).code, 0);
    EXPECT_EQ(zvctl_.MonitorResolution(), "640x480");
}

// Every device's settings come back with the scheme, not the display mode alone.
TEST_F(ZvctlSchemesTest, ApplyPutsEveryDevicesSettingsBack) {
    ASSERT_EQ(zvctl_.Run({"save", "Work"}).code, 0);
    const std::vector<std::vector<std::string>> changes = {
        {"monitor", "gamma", "150"},
        {"tv-out", "brightness", "10"},
        {"flat-panel", "gamma", "200"},
        {"video-in", "brightness", "40"},
    };
    for (const auto& change : changes) {
        std::vector<std::string> command = {"set"};
        command.insert(command.end(), change.begin(), change.end());
        ZvctlResult set = zvctl_.Run(command);
        ASSERT_EQ(set.code, 0) << set;
    }
    ZvctlResult before = zvctl_.Run({"apply", "Work", "--dry-run", "--json"});
    ASSERT_EQ(before.code, 0) << before;
    EXPECT_EQ(before.Json()["changes"].size(), changes.size());
    ZvctlResult applied = zvctl_.Run({"apply", "Work"});
    ASSERT_EQ(applied.code, 0) << applied;
    ZvctlResult after = zvctl_.Run({"apply", "Work", "--dry-run", "--json"});
    ASSERT_EQ(after.code, 0) << after;
    EXPECT_EQ(after.Json()["changes"], nlohmann::json::array()) << after;
}

TEST_F(ZvctlSchemesTest, MatchPutsTheSchemesThatFitFirst) {
    // A scheme of two cards, where this machine has one.
    const std::string other = zvctl_.Write("other.reg", R"(REGEDIT4

[HKEY_CURRENT_USER\Software\Zorvane\ZVAPI\Schemes\Elsewhere]
"CLSID"="{9D8078C3-E19A-11D0-A228-08001708F6A5}"
"Description"="Scheme"

[HKEY_CURRENT_USER\Software\Zorvane\ZVAPI\Schemes\Elsewhere\CARD0]
"CLSID"="{9D8078C1-E19A-11D0-A228-08001708F6A5}"

[HKEY_CURRENT_USER\Software\Zorvane\ZVAPI\Schemes\Elsewhere\CARD0\Device0]
"CLSID"="{73F5C9C1-E0B3-11D0-A228-08001708F6A5}"
"Brightness"=dword:00000010

[HKEY_CURRENT_USER\Software\Zorvane\ZVAPI\Schemes\Elsewhere\CARD0\Device1]
"CLSID"="{73F5C9C0-E0B3-11D0-A228-08001708F6A5}"
"ColourDepth"=dword:00000010
"ResolutionX"=dword:00000320
"ResolutionY"=dword:00000258

[HKEY_CURRENT_USER\Software\Zorvane\ZVAPI\Schemes\Elsewhere\CARD1]
"CLSID"="{9D8078C1-E19A-11D0-A228-08001708F6A5}"

[HKEY_CURRENT_USER\Software\Zorvane\ZVAPI\Schemes\Elsewhere\CARD1\Device0]
"CLSID"="{73F5C9C0-E0B3-11D0-A228-08001708F6A5}"
)");
    ASSERT_EQ(zvctl_.Run({"import", other}).code, 0);
    ASSERT_EQ(zvctl_.Run({"set", "monitor", "resolution", "800x600"}).code, 0);
    ASSERT_EQ(zvctl_.Run({"save", "Now"}).code, 0);
    ZvctlResult result = zvctl_.Run({"match", "--json"});
    ASSERT_EQ(result.code, 0) << result;
    const nlohmann::json list = result.Json();
    ASSERT_EQ(list.size(), 3u) << result;
    // Both that fit first, the one needing no change before the one that does.
    EXPECT_EQ(list[0]["name"], "Now");
    EXPECT_EQ(list[0]["changes"], 0);
    EXPECT_EQ(list[1]["name"], "Work");
    EXPECT_EQ(list[1]["fits"], true);
    EXPECT_EQ(list[2]["name"], "Elsewhere");
    EXPECT_EQ(list[2]["fits"], false);
    EXPECT_EQ(list[2]["missing"], nlohmann::json({"monitor on card 2: not present"})) << result;
}

TEST_F(ZvctlSchemesTest, SchemeFileAppliesTheSchemeItPointsAt) {
    const std::string file = (zvctl_.Scratch() / "work.zvs").string();
    ASSERT_EQ(zvctl_.Run({"write-file", "Work", file}).code, 0);
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "[LOCATION]\r\nKEY=Software\\Zorvane\\ZVAPI\\Schemes\\Work\r\n");
    ASSERT_EQ(zvctl_.Run({"set", "monitor", "resolution", "800x600"}).code, 0);
    ZvctlResult applied = zvctl_.Run({"apply-file", file});
    ASSERT_EQ(applied.code, 0) << applied;
    EXPECT_EQ(zvctl_.MonitorResolution(), "1024x768");
}

TEST_F(ZvctlSchemesTest, SchemeFileByARelativeNameIsTheOneInTheWorkingFolder) {
    // The library alone would look for a bare name in the Windows folder.
    zvctl_.RunIn(zvctl_.Scratch());
    ASSERT_EQ(zvctl_.Run({"write-file", "Work", "work.zvs"}).code, 0);
    EXPECT_TRUE(std::filesystem::exists(zvctl_.Scratch() / "work.zvs"));
    ASSERT_EQ(zvctl_.Run({"set", "monitor", "resolution", "800x600"}).code, 0);
    ZvctlResult applied = zvctl_.Run({"apply-file", "work.zvs"});
    ASSERT_EQ(applied.code, 0) << applied;
    EXPECT_EQ(zvctl_.MonitorResolution(), "1024x768");
}

TEST_F(ZvctlSchemesTest, ExportedSchemeImportsOnAnotherMachine) {
    const std::string file = (zvctl_.Scratch() / "work.reg").string();
    ASSERT_EQ(zvctl_.Run({"set", "monitor", "resolution", "640x480", "--scheme", "Work"}).code, 0);
    ASSERT_EQ(zvctl_.Run({"export", "Work", file}).code, 0);
    ZvctlRunner other;
    ZvctlResult imported = other.Run({"import", file, "--as", "Moved"});
    ASSERT_EQ(imported.code, 0) << imported;
    EXPECT_EQ(other.Run({"schemes", "--json"}).Json(), nlohmann::json({"Moved"}));
    EXPECT_EQ(other.Run({"export", "Moved"}).out.find("Schemes\\Work"), std::string::npos);
    ZvctlResult plan = other.Run({"apply", "Moved", "--dry-run", "--json"});
    const nlohmann::json changes = plan.Json()["changes"];
    ASSERT_EQ(changes.size(), 1u) << plan;
    EXPECT_EQ(changes[0]["to"], "640x480");
    // Importing over a stored scheme takes --replace.
    EXPECT_EQ(other.Run({"import", file, "--as", "Moved"}).code, 2);
    EXPECT_EQ(other.Run({"import", file, "--as", "Moved", "--replace"}).code, 0);
}

// zvctl reads a scheme file as the library does: spaces around the equals sign and a quoted
// value name the same key.
TEST_F(ZvctlSchemesTest, ASchemeFileIsReadAsTheLibraryReadsIt) {
    ASSERT_EQ(zvctl_.Run({"set", "monitor", "resolution", "640x480"}).code, 0);
    const std::string file = zvctl_.Write(
        "spaced.zvs", "[LOCATION]\r\nKEY = \"Software\\Zorvane\\ZVAPI\\Schemes\\Work\"\r\n");
    ZvctlResult applied = zvctl_.Run({"apply-file", file});
    ASSERT_EQ(applied.code, 0) << applied;
    EXPECT_EQ(zvctl_.MonitorResolution(), "1024x768");
}

TEST_F(ZvctlSchemesTest, BadInputChangesNothing) {
    const std::string outside = zvctl_.Write("outside.reg", R"(REGEDIT4

[HKEY_CURRENT_USER\Software\Zorvane\ZVAPI\Schemes\Sneaky]
"CLSID"="{9D8078C3-E19A-11D0-A228-08001708F6A5}"

[HKEY_CURRENT_USER\Software\Run]
"x"="y"
)");
    const std::string noClass = zvctl_.Write(
        "noclass.reg",
        "REGEDIT4\n\n"
        "[HKEY_CURRENT_USER\\Software\\Zorvane\\ZVAPI\\Schemes\\Plain]\n\"A\"=\"b\"\n");
    const std::string notScheme = zvctl_.Write(
        "notscheme.reg", "REGEDIT4\n\n"
                         "[HKEY_LOCAL_MACHINE\\Software\\Zorvane\\ZVAPI\\Schemes\\Plain]\n");
    const std::string malformed = zvctl_.Write("bad.reg", "REGEDIT4\n\n[HKEY_CURRENT_USER\\x\n");
    const std::string noLocation = zvctl_.Write("none.zvs", "[OTHER]\r\nKEY=x\r\n");
    const std::string missingKey = zvctl_.Write("gone.zvs", "[LOCATION]\r\nKEY=Software\\Gone\r\n");
    const std::string unreadable = (zvctl_.Scratch() / "missing").string();
    const std::vector<std::vector<std::string>> cases = {
        {"show", "Nowhere"},
        {"apply", "Nowhere"},
        {"apply", "Nowhere", "--dry-run"},
        {"delete", "Nowhere"},
        {"export", "Nowhere"},
        {"write-file", "Nowhere", (zvctl_.Scratch() / "x.zvs").string()},
        {"save", ""},
        {"save", "A name longer than nineteen"},
        {"save", "System Scheme"},
        {"save", "Back\\slash"},
        {"set", "monitor", "depth", "8", "--scheme", "Nowhere"},
        {"set", "monitor", "depth", "8", "--scheme", "Work", "--store-in", "Software\\X"},
        {"apply-file", unreadable},
        {"apply-file", noLocation},
        {"apply-file", missingKey},
        {"import", unreadable},
        {"import", malformed},
        {"import", outside},
        {"import", noClass},
        {"import", notScheme},
        {"import", outside, "--as", "Too long a name for it"},
    };
    zvctl_.ExpectBadInput(cases);
}

} // namespace
