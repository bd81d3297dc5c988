// zvctl's machine descriptions on the host: the example in docs/ is the built-in machine, a
// description is the machine the system then sees, and a description that does not describe a
// machine is refused with the field at fault, before anything is made.
#include "tests/zvctl/zvctl_runner.h"

namespace {

TEST(ZvctlMachineTest, DocumentedExampleIsTheBuiltInMachine) {
    ZvctlRunner builtIn, example;
    ZvctlResult shown = builtIn.Run({"machine", "show"});
    ASSERT_EQ(shown.code, 0) << shown;
    ZvctlResult fromFile = example.Run(
        {"--machine", std::string(ZVCTL_DOCS) + "/machine-example.json", "machine", "show"});
    ASSERT_EQ(fromFile.code, 0) << fromFile;
    EXPECT_EQ(shown.Json(), fromFile.Json());
}

TEST(ZvctlMachineTest, DescribedModesAreWhatTheDriverOffers) {
    ZvctlRunner zvctl;
    const std::string machine = zvctl.Write("machine.json", R"({
        "platform": {"line": "nt", "major": 4, "minor": 0, "build": 1381},
        "displays": [{
            "units": ["monitor"],
            "modes": [{"width": 640, "height": 480, "depth": 8, "refresh": 60},
                      {"width": 800, "height": 600, "depth": 16, "refresh": 72},
                      {"width": 800, "height": 600, "depth": 16, "refresh": 85}],
            "current": {"width": 800, "height": 600, "depth": 16, "refresh": 85}
        }]
    })");
    ZvctlResult result = zvctl.Run({"--machine", machine, "modes", "--json"});
    ASSERT_EQ(result.code, 0) << result;
    nlohmann::json modes = result.Json();
    EXPECT_EQ(modes["current"]["resolution"], "800x600");
    EXPECT_EQ(modes["current"]["refresh"], 85);
    EXPECT_EQ(modes["depths"], nlohmann::json({16, 8}));
    EXPECT_EQ(modes["resolutions"]["sizes"], nlohmann::json({"800x600"}));
    EXPECT_EQ(modes["refreshRates"]["rates"], nlohmann::json({72, 85}));
}

TEST(ZvctlMachineTest, BadDescriptionsAreRefusedWithTheField) {
    struct Case {
        const char* text; // null: the file does not exist
        const char* names;
    };
    const Case cases[] = {
        {nullptr, "cannot read"},
        {"{\"displays\": [", "not valid JSON"},
        {"[1, 2]", "expected an object"},
        {"{\"display\": []}", "unknown field \"display\""},
        {"{\"displays\": [{\"units\": [\"tvv\"]}]}", "displays[0].units[0]"},
        {"{\"displays\": [{\"driver\": \"other\"}]}", "displays[0].driver"},
        {"{\"displays\": [{\"modes\": [{\"width\": 640, \"height\": 480}], "
         "\"current\": {\"width\": 800}}]}",
         "displays[0].current"},
        {"{\"displays\": [{\"modes\": []}]}", "displays[0].modes"},
        {"{\"pci\": [{\"vendor\": \"0x1A5EZ\"}]}", "pci[0].vendor"},
        {"{\"pci\": [{\"vendor\": 70000}]}", "out of range"},
        {"{\"captureDevices\": [{\"name\": \"C\", \"display\": 2}], \"displays\": [{}]}",
         "captureDevices[0].display"},
        {"{\"platform\": {\"class\": 1234}}", "platform.class"},
        {"{\"registry\": [{\"key\": \"Software\\\\X\"}]}", "registry[0].key"},
        {"{\"desktop\": {\"icons\": [{\"label\": \"A\", \"x\": \"left\"}]}}", "desktop.icons[0].x"},
    };
    for (const Case& test : cases) {
        ZvctlRunner zvctl;
        const std::string path = test.text != nullptr ? zvctl.Write("machine.json", test.text)
                                                      : (zvctl.Scratch() / "missing.json").string();
        ZvctlResult result = zvctl.Run({"--machine", path, "version"});
        EXPECT_EQ(result.code, 2) << result;
        EXPECT_TRUE(result.OneLineError()) << result;
        EXPECT_NE(result.err.find(test.names), std::string::npos) << result;
        EXPECT_TRUE(zvctl.StateSnapshot().empty()) << test.names;
    }
}

} // namespace
