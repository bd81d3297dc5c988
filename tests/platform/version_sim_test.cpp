// The version query answers for the simulated machine, as each line of the platform fills the
// record; the system directory follows the line.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/win32.h"
#include "sim/machine.h"
#include "sim/machine_builder.h"

namespace {

OSVERSIONINFOA Query() {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    EXPECT_TRUE(GetVersionExA(&info));
    return info;
}

TEST(VersionSimTest, NtLineAnswersItsVersionBuildAndServicePack) {
    sim::MachineBuilder().Version({VER_PLATFORM_WIN32_NT, 5, 1, 2600, "Service Pack 2"}).Install();
    OSVERSIONINFOA info = Query();
    EXPECT_EQ(info.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
    EXPECT_EQ(info.dwMajorVersion, 5u);
    EXPECT_EQ(info.dwMinorVersion, 1u);
    EXPECT_EQ(info.dwBuildNumber, 2600u);
    EXPECT_EQ(std::string(info.szCSDVersion), "Service Pack 2");
}

TEST(VersionSimTest, NineXLineCarriesTheVersionInTheBuildNumbersHighWord) {
    sim::MachineBuilder().Windows9x(10, 2222).Install();
    OSVERSIONINFOA info = Query();
    EXPECT_EQ(info.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_WINDOWS));
    EXPECT_EQ(info.dwMajorVersion, 4u);
    EXPECT_EQ(info.dwMinorVersion, 10u);
    EXPECT_EQ(info.dwBuildNumber, 0x040A08AEu);
    EXPECT_EQ(LOWORD(info.dwBuildNumber), 2222);
}

TEST(VersionSimTest, EachMachineAnswersForItself) {
    sim::MachineBuilder().WindowsNt(4, 0, 1381).Install();
    EXPECT_EQ(Query().dwMajorVersion, 4u);
    sim::MachineBuilder().WindowsNt(5, 0, 2195).Install();
    EXPECT_EQ(Query().dwMajorVersion, 5u);
}

TEST(VersionSimTest, SystemDirectoryFollowsTheLineUnlessOneIsSet) {
    struct Case {
        sim::MachineBuilder builder;
        const char* directory;
    };
    Case cases[3] = {{sim::MachineBuilder(), "C:\\WINDOWS\\SYSTEM"},
                     {sim::MachineBuilder(), "C:\\WINDOWS\\system32"},
                     {sim::MachineBuilder(), "C:\\WINNT\\system32"}};
    cases[0].builder.Windows9x();
    cases[1].builder.WindowsNt(4, 0, 1381);
    cases[2].builder.WindowsNt().SystemDirectory("C:\\WINNT\\system32");
    for (Case& c : cases) {
        c.builder.Install();
        char directory[MAX_PATH] = {};
        EXPECT_EQ(GetSystemDirectoryA(directory, sizeof directory), std::strlen(c.directory));
        EXPECT_STREQ(directory, c.directory);
        EXPECT_TRUE(std::filesystem::is_directory(sim::Machine::Current().HostPath(directory)));
    }
}

} // namespace
