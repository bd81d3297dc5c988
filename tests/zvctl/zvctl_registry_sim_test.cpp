// zvctl's registry commands on the host: the whole registry exported and imported as REGEDIT4,
// bad files refused with nothing changed, and the module's registration.
#include "tests/zvctl/zvctl_runner.h"

namespace {

TEST(ZvctlRegistryTest, ExportedRegistryImportsIntoAnotherState) {
    ZvctlRunner first, second;
    const std::string reg =
        first.Write("add.reg", "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Moved]\n"
                               "\"Name\"=\"value\"\n\"Count\"=dword:00000007\n");
    ASSERT_EQ(first.Run({"registry", "import", reg}).code, 0);
    const std::string file = (first.Scratch() / "whole.reg").string();
    ASSERT_EQ(first.Run({"registry", "export", file}).code, 0);
    ASSERT_EQ(second.Run({"registry", "import", file}).code, 0);
    ZvctlResult exported = second.Run({"registry", "export"});
    EXPECT_NE(exported.out.find("[HKEY_CURRENT_USER\\Software\\Moved]\n\"Name\"=\"value\"\n"
                                "\"Count\"=dword:00000007"),
              std::string::npos);
}

TEST(ZvctlRegistryTest, BadFilesChangeNothing) {
    ZvctlRunner zvctl;
    ASSERT_EQ(zvctl.Run({"version"}).code, 0);
    const auto before = zvctl.StateSnapshot();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {(zvctl.Scratch() / "missing.reg").string(), "cannot read"},
        {zvctl.Write("bad.reg",
                     "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\X]\n\"Name\"=dword:zz\n"),
         "line 4"},
        {zvctl.Write("nohead.reg", "[HKEY_CURRENT_USER\\Software\\X]\n"), "REGEDIT4"},
    };
    for (const auto& [file, says] : cases) {
        ZvctlResult result = zvctl.Run({"registry", "import", file});
        EXPECT_EQ(result.code, 2) << result;
        EXPECT_TRUE(result.OneLineError()) << result;
        EXPECT_NE(result.err.find(says), std::string::npos) << result;
    }
    EXPECT_EQ(zvctl.StateSnapshot(), before);
    ZvctlResult unwritable =
        zvctl.Run({"registry", "export", (zvctl.Scratch() / "no" / "x.reg").string()});
    EXPECT_EQ(unwritable.code, 1) << unwritable;
}

TEST(ZvctlRegistryTest, HostCommandsHaveHelp) {
    ZvctlRunner zvctl;
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"registry", "--help"}, {"registry", "export", "--help"},
          {"registry", "import", "--help"}, {"machine", "show", "--help"},
          {"machine", "reset", "--help"}}) {
        ZvctlResult result = zvctl.Run(command);
        EXPECT_EQ(result.code, 0) << result;
        EXPECT_NE(result.out.find("Usage:"), std::string::npos) << result;
    }
    EXPECT_TRUE(zvctl.StateSnapshot().empty());
}

TEST(ZvctlRegistryTest, RegisterAndUnregisterTheModule) {
    ZvctlRunner zvctl;
    const std::string key =
        "[HKEY_LOCAL_MACHINE\\Software\\Classes\\CLSID\\{73F5C9C0-E0B3-11D0-A228-08001708F6A5}]";
    ZvctlResult registered = zvctl.Run({"register"});
    ASSERT_EQ(registered.code, 0) << registered;
    EXPECT_NE(zvctl.Run({"registry", "export"}).out.find(key), std::string::npos);
    ASSERT_EQ(zvctl.Run({"unregister"}).code, 0);
    EXPECT_EQ(zvctl.Run({"registry", "export"}).out.find(key), std::string::npos);
}

} // namespace
