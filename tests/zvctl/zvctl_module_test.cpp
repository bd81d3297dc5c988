// zvctl's commands that need no hardware, on both builds: the module's version and classes, the
// help of every command, and the one-line error of bad usage.
#include "tests/zvctl/zvctl_runner.h"

namespace {

TEST(ZvctlModuleTest, VersionInTextAndJson) {
    ZvctlRunner zvctl;
    ZvctlResult text = zvctl.Run({"version"});
    EXPECT_EQ(text.code, 0) << text;
    EXPECT_EQ(text.out, "Base3.2Res1\n");
    ZvctlResult json = zvctl.Run({"version", "--json"});
    ASSERT_EQ(json.code, 0) << json;
    EXPECT_EQ(json.Json()["resourceVersion"], "Base3.2Res1");
}

TEST(ZvctlModuleTest, ClassesNameEveryClassAndItsFactory) {
    ZvctlRunner zvctl;
    ZvctlResult result = zvctl.Run({"classes", "--json"});
    ASSERT_EQ(result.code, 0) << result;
    nlohmann::json classes = result.Json();
    ASSERT_EQ(classes.size(), 6u);
    std::map<std::string, nlohmann::json> byName;
    for (const nlohmann::json& entry : classes) {
        byName[entry["class"]] = entry;
    }
    EXPECT_EQ(byName["monitor"]["classId"], "{73F5C9C0-E0B3-11D0-A228-08001708F6A5}");
    EXPECT_EQ(byName["monitor"]["displayName"], "Monitor");
    EXPECT_EQ(byName["monitor"]["factory"], true);
    EXPECT_EQ(byName["card"]["displayName"], "TZR");
    EXPECT_EQ(byName["scheme"]["displayName"], "Scheme");
    EXPECT_EQ(byName["flat-panel"]["classId"], "{FDD0C4A0-10DD-11D2-9F6A-EBE03471AF11}");
    // The flat panel is made by its card only: no name of its own and no factory.
    EXPECT_TRUE(byName["flat-panel"]["displayName"].is_null());
    EXPECT_EQ(byName["flat-panel"]["factory"], false);
}

TEST(ZvctlModuleTest, SchemeListingAndAnUnknownScheme) {
    ZvctlRunner zvctl;
    ZvctlResult list = zvctl.Run({"schemes", "--json"});
    ASSERT_EQ(list.code, 0) << list;
    EXPECT_TRUE(list.Json().is_array());
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"show", "No such scheme"},
          {"apply", "No such scheme"},
          {"export", "No such scheme"}}) {
        ZvctlResult unknown = zvctl.Run(command);
        EXPECT_EQ(unknown.code, 2) << unknown;
        EXPECT_TRUE(unknown.OneLineError()) << unknown;
        EXPECT_NE(unknown.err.find("no scheme \"No such scheme\" is stored"), std::string::npos);
    }
}

TEST(ZvctlModuleTest, EveryCommandHasHelp) {
    ZvctlRunner zvctl;
    const std::vector<std::vector<std::string>> commands = {
        {},
        {"version"},
        {"classes"},
        {"register"},
        {"unregister"},
        {"modes"},
        {"devices"},
        {"get"},
        {"set"},
        {"move"},
        {"resize"},
        {"show"},
        {"schemes"},
        {"save"},
        {"apply"},
        {"delete"},
        {"match"},
        {"write-file"},
        {"apply-file"},
        {"export"},
        {"import"},
        {"cards"},
        {"cards", "enumerate"},
    };
    for (std::vector<std::string> command : commands) {
        command.push_back("--help");
        ZvctlResult result = zvctl.Run(command);
        EXPECT_EQ(result.code, 0) << result;
        EXPECT_NE(result.out.find("Usage:"), std::string::npos) << result;
    }
}

TEST(ZvctlModuleTest, BadUsageIsOneLineAndExitCodeTwo) {
    ZvctlRunner zvctl;
    const std::vector<std::vector<std::string>> cases = {
        {"frobnicate"}, {"version", "--bogus"},   {"set", "monitor", "depth"},
        {"get"},        {"modes", "--card", "0"}, {"modes", "--card", "one"},
    };
    zvctl.ExpectBadInput(cases);
}

} // namespace
