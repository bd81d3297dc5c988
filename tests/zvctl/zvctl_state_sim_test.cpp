// zvctl's state folder on the host: what one run changes the next run finds, where the folder
// is by default, what a save that cannot finish leaves, and a folder made for another machine.
#include <cstdlib>

#include "tests/zvctl/zvctl_runner.h"

namespace {

namespace fs = std::filesystem;

TEST(ZvctlStateTest, WhatOneRunChangesTheNextRunFinds) {
    ZvctlRunner zvctl;
    const std::string machine = zvctl.Write("nt4.json", kNt4Machine);
    ASSERT_EQ(zvctl.Run({"--machine", machine, "set", "monitor", "resolution", "800x600"}).code, 0);
    // Later runs take the machine from the folder.
    EXPECT_EQ(zvctl.MonitorResolution(), "800x600");
    const std::string reg =
        zvctl.Write("add.reg", "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Kept]\n"
                               "\"Value\"=\"here\"\n");
    ASSERT_EQ(zvctl.Run({"registry", "import", reg}).code, 0);
    ZvctlResult exported = zvctl.Run({"registry", "export"});
    EXPECT_NE(exported.out.find("[HKEY_CURRENT_USER\\Software\\Kept]\n\"Value\"=\"here\""),
              std::string::npos);
    EXPECT_EQ(zvctl.MonitorResolution(), "800x600");
}

TEST(ZvctlStateTest, DefaultFolderFollowsXdgStateHomeThenHome) {
    ZvctlRunner zvctl;
    zvctl.UseDefaultState();
    const fs::path stateHome = zvctl.Scratch() / "xdg";
    ASSERT_EQ(zvctl.Run({"version"}, {{"XDG_STATE_HOME", stateHome.string()}}).code, 0);
    EXPECT_TRUE(fs::is_symlink(stateHome / "zvapi" / "current"));

    const fs::path home = zvctl.Scratch() / "home";
    fs::create_directories(home);
    // Unset, or not an absolute path (which the convention says to pass over): HOME decides.
    for (const std::string& xdg : {std::string(), std::string("relative/state")}) {
        ZvctlResult result =
            zvctl.Run({"version"}, {{"XDG_STATE_HOME", xdg}, {"HOME", home.string()}});
        EXPECT_EQ(result.code, 0) << result;
        EXPECT_TRUE(fs::is_symlink(home / ".local" / "state" / "zvapi" / "current")) << xdg;
    }
}

TEST(ZvctlStateTest, SaveThatCannotFinishLeavesTheOldState) {
    ZvctlRunner zvctl;
    const std::string machine = zvctl.Write("nt4.json", kNt4Machine);
    ASSERT_EQ(zvctl.Run({"--machine", machine, "version"}).code, 0);
    // The new link cannot be made beside the old one.
    fs::create_directories(zvctl.StateDir() / "current.new" / "blocked");
    const fs::path before = fs::read_symlink(zvctl.StateDir() / "current");
    ZvctlResult result = zvctl.Run({"set", "monitor", "resolution", "640x480"});
    EXPECT_EQ(result.code, 1) << result;
    EXPECT_TRUE(result.err.rfind("zvctl: ", 0) == 0) << result;
    EXPECT_EQ(fs::read_symlink(zvctl.StateDir() / "current"), before);
    fs::remove_all(zvctl.StateDir() / "current.new");
    EXPECT_EQ(zvctl.MonitorResolution(), "1024x768");
}

TEST(ZvctlStateTest, InterruptedSaveLeftoversAreIgnoredAndCleared) {
    ZvctlRunner zvctl;
    ASSERT_EQ(zvctl.Run({"version"}).code, 0);
    // A run killed while it wrote its new state leaves a generation that never came in force.
    fs::create_directories(zvctl.StateDir() / "gen-99");
    std::ofstream(zvctl.StateDir() / "gen-99" / "machine.json") << "{\"trunc";
    ZvctlResult result = zvctl.Run({"machine", "show"});
    ASSERT_EQ(result.code, 0) << result;
    EXPECT_EQ(result.Json()["platform"]["class"], 2002);
    // The next save clears it away.
    const std::string reg =
        zvctl.Write("add.reg", "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\A]\n");
    ASSERT_EQ(zvctl.Run({"registry", "import", reg}).code, 0);
    EXPECT_FALSE(fs::exists(zvctl.StateDir() / "gen-99"));
    // Only the generation in force is left.
    int generations = 0;
    for (const auto& entry : fs::directory_iterator(zvctl.StateDir())) {
        generations += entry.path().filename().string().rfind("gen-", 0) == 0;
    }
    EXPECT_EQ(generations, 1);
}

TEST(ZvctlStateTest, FolderOfAnotherMachineIsRefusedUntilReset) {
    ZvctlRunner zvctl;
    ASSERT_EQ(zvctl.Run({"version"}).code, 0);
    const std::string machine = zvctl.Write("nt4.json", kNt4Machine);
    const auto before = zvctl.StateSnapshot();
    ZvctlResult refused = zvctl.Run({"--machine", machine, "version"});
    EXPECT_EQ(refused.code, 2) << refused;
    EXPECT_TRUE(refused.OneLineError()) << refused;
    EXPECT_EQ(zvctl.StateSnapshot(), before);

    ASSERT_EQ(zvctl.Run({"--machine", machine, "machine", "reset"}).code, 0);
    ZvctlResult shown = zvctl.Run({"machine", "show"});
    EXPECT_EQ(shown.Json()["platform"]["class"], 2001) << shown;
    // The same machine again is no conflict.
    EXPECT_EQ(zvctl.Run({"--machine", machine, "version"}).code, 0);
}

TEST(ZvctlStateTest, DamagedStateIsReportedNotReplaced) {
    ZvctlRunner zvctl;
    ASSERT_EQ(zvctl.Run({"version"}).code, 0);
    const fs::path current = zvctl.StateDir() / "current";
    std::ofstream(current / "hardware.json", std::ios::trunc) << "not json";
    const auto before = zvctl.StateSnapshot();
    ZvctlResult result = zvctl.Run({"version"});
    EXPECT_EQ(result.code, 1) << result;
    EXPECT_TRUE(result.OneLineError()) << result;
    EXPECT_EQ(zvctl.StateSnapshot(), before);
}

} // namespace
