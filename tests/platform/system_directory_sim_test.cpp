// The system directory of the simulated machine follows its platform line unless one is set,
// and exists on the machine's drive.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "platform/win32.h"
#include "sim/machine.h"
#include "sim/machine_builder.h"

namespace {

TEST(SystemDirectorySimTest, FollowsTheLineUnlessOneIsSet) {
    struct Case {
        std::function<void(sim::MachineBuilder&)> layout;
        const char* directory;
    } cases[] = {
        {[](sim::MachineBuilder& b) { b.Windows9x(); }, "C:\\WINDOWS\\SYSTEM"},
        {[](sim::MachineBuilder& b) { b.WindowsNt(4, 0, 1381); }, "C:\\WINDOWS\\system32"},
        {[](sim::MachineBuilder& b) { b.WindowsNt().SystemDirectory("C:\\WINNT\\system32"); },
         "C:\\WINNT\\system32"},
    };
    for (const Case& c : cases) {
        sim::MachineBuilder builder;
        c.layout(builder);
        builder.Install();
        char directory[MAX_PATH] = {};
        EXPECT_EQ(GetSystemDirectoryA(directory, sizeof directory), std::strlen(c.directory));
        EXPECT_STREQ(directory, c.directory);
        EXPECT_TRUE(std::filesystem::is_directory(sim::Machine::Current().HostPath(directory)));
    }
}

} // namespace
