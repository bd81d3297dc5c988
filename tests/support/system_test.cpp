#include "tests/support/system_test.h"

#include <filesystem>
#include <fstream>

#include "foundation/card_vxd_channel.h"
#include "foundation/driver_settings_root.h"
#include "objects/object_count.h"
#include "tests/support/registry_probe.h"

#ifndef _WIN32
#include "sim/capture_devices.h"
#include "sim/machine.h"
#include "sim/machine_builder.h"
#endif

namespace {

std::string TestName() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name) {
        if (c == '/' || c == '\\') {
            c = '_';
        }
    }
    return name;
}

std::filesystem::path LocalPath(const std::string& path) {
#ifdef _WIN32
    return std::filesystem::path(path);
#else
    return std::filesystem::path(sim::Machine::Current().HostPath(path.c_str()));
#endif
}

} // namespace

void SystemTest::SetUp() {
#ifndef _WIN32
    sim::MachineBuilder().Install();
#endif
    // The card's virtual device is opened, and the driver settings root looked up, again on the
    // machine of this test.
    CCardVxdChannel::CloseDevice();
    ForgetDriverRoot();
    g_objectCount = 0;
    scratchKey_ = "Software\\tzrapi-tests\\" + TestName();
#ifdef _WIN32
    char temp[MAX_PATH + 1];
    GetTempPathA(sizeof temp, temp);
    scratchDir_ = std::string(temp) + "tzrapi-tests\\" + TestName() + "\\";
#else
    scratchDir_ = "C:\\TEMP\\" + TestName() + "\\";
#endif
    std::filesystem::create_directories(LocalPath(scratchDir_));
}

void SystemTest::TearDown() {
    EXPECT_EQ(g_objectCount, 0) << "references left outstanding on the module's objects";
#ifndef _WIN32
    EXPECT_EQ(sim::Machine::Current().Capture().LiveObjects(), 0)
        << "a DirectShow interface left unreleased";
    EXPECT_EQ(sim::Machine::Current().Displays().DirectDrawObjects(), 0)
        << "a DirectDraw interface left unreleased";
#endif
    g_objectCount = 0;
    RemoveTree(HKEY_CURRENT_USER, scratchKey_);
    std::error_code ignored;
    std::filesystem::remove_all(LocalPath(scratchDir_), ignored);
}

std::string SystemTest::WriteScratchFile(const std::string& name,
                                         const std::string& content) const {
    std::string path = scratchDir_ + name;
    // A test may have installed a machine of its own since SetUp made the folder.
    std::filesystem::create_directories(LocalPath(scratchDir_));
    std::ofstream out(LocalPath(path), std::ios::binary | std::ios::trunc);
    out << content;
    return path;
}
