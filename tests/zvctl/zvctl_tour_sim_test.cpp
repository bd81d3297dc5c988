// The README's tour on the built-in machine, each step a run of its own: save a scheme, change a
// setting, see the dry run, apply the scheme, see the setting restored.
#include "tests/zvctl/zvctl_runner.h"

namespace {

// The value of a setting of a device in `show --json`.
nlohmann::json Shown(const nlohmann::json& scheme, const std::string& device,
                     const std::string& setting) {
    for (const nlohmann::json& card : scheme["cards"]) {
        for (const nlohmann::json& entry : card["devices"]) {
            if (entry["device"] != device) {
                continue;
            }
            for (const nlohmann::json& value : entry["settings"]) {
                if (value["name"] == setting) {
                    return value["value"];
                }
            }
        }
    }
    return nullptr;
}

TEST(ZvctlTourTest, SaveChangeDryRunApplyRestored) {
    ZvctlRunner zvctl;
    ZvctlResult show = zvctl.Run({"show"});
    ASSERT_EQ(show.code, 0) << show;
    EXPECT_NE(show.out.find("System Scheme"), std::string::npos);
    EXPECT_NE(show.out.find("monitor: usable"), std::string::npos) << show;
    EXPECT_NE(show.out.find("resolution = 1024x768 pixels"), std::string::npos) << show;

    ASSERT_EQ(zvctl.Run({"save", "Work"}).code, 0);
    ZvctlResult set = zvctl.Run({"set", "monitor", "resolution", "800x600"});
    ASSERT_EQ(set.code, 0) << set;
    ZvctlResult changed = zvctl.Run({"show", "--json"});
    EXPECT_EQ(Shown(changed.Json(), "monitor", "resolution"), "800x600");

    const auto beforeDryRun = zvctl.StateSnapshot();
    ZvctlResult dryRun = zvctl.Run({"apply", "Work", "--dry-run"});
    ASSERT_EQ(dryRun.code, 0) << dryRun;
    EXPECT_NE(dryRun.out.find("card 1 monitor resolution: 800x600 -> 1024x768\n"),
              std::string::npos)
        << dryRun;
    ZvctlResult plan = zvctl.Run({"apply", "Work", "--dry-run", "--json"});
    nlohmann::json changes = plan.Json()["changes"];
    ASSERT_EQ(changes.size(), 1u) << plan;
    EXPECT_EQ(changes[0], nlohmann::json({{"card", 1},
                                          {"device", "monitor"},
                                          {"setting", "resolution"},
                                          {"from", "800x600"},
                                          {"to", "1024x768"}}));
    // A dry run changes nothing.
    EXPECT_EQ(zvctl.StateSnapshot(), beforeDryRun);
    EXPECT_EQ(Shown(zvctl.Run({"show", "--json"}).Json(), "monitor", "resolution"), "800x600");

    ZvctlResult apply = zvctl.Run({"apply", "Work"});
    ASSERT_EQ(apply.code, 0) << apply;
    EXPECT_EQ(Shown(zvctl.Run({"show", "--json"}).Json(), "monitor", "resolution"), "1024x768");
    EXPECT_EQ(zvctl.Run({"apply", "Work", "--dry-run", "--json"}).Json()["changes"].size(), 0u);
}

} // namespace
