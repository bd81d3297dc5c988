// The version query answers for the simulated machine, as each line of the platform fills the
// record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win32.h"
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

} // namespace

namespace {

TEST(VersionSimTest, TheExtendedRecordIsAnsweredOnTheNtLineOnly) {
    sim::MachineBuilder().PlatformClass(2001).Install();
    OSVERSIONINFOEXA ex;
    std::memset(&ex, 0xCD, sizeof ex);
    ex.dwOSVersionInfoSize = sizeof ex;
    ASSERT_TRUE(GetVersionExA(reinterpret_cast<LPOSVERSIONINFOA>(&ex)));
    EXPECT_EQ(ex.dwMajorVersion, 4u);
    EXPECT_EQ(std::string(ex.szCSDVersion), "Service Pack 6");
    EXPECT_EQ(ex.wServicePackMajor, 6);
    EXPECT_EQ(ex.wServicePackMinor, 0);
    EXPECT_EQ(ex.wProductType, VER_NT_WORKSTATION);

    sim::MachineBuilder().PlatformClass(1002).Install();
    EXPECT_FALSE(GetVersionExA(reinterpret_cast<LPOSVERSIONINFOA>(&ex)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

} // namespace
