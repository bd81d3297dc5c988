// Profile writes against the simulated machine's file faults: a write replaces the file whole
// or not at all, whatever step fails, and a file that cannot be read is not written.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "sim/machine.h"
#include "tests/support/file_fault_sweep.h"
#include "tests/support/system_test.h"

namespace {

constexpr DWORD kDiskFull = 112; // ERROR_DISK_FULL

class ProfileWriteTest : public SystemTest {
protected:
    void SetUp() override {
        SystemTest::SetUp();
        path_ = WriteScratchFile("sweep.ini", kOld);
        hostPath_ = sim::Machine::Current().HostPath(path_.c_str());
    }
    std::string Contents() const {
        std::ifstream in(hostPath_, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(hostPath_).parent_path())) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    static constexpr const char* kOld = "[s]\r\na=1\r\n";
    static constexpr const char* kNew = "[s]\r\na=1\r\nb=2\r\n";
    std::string path_;
    std::string hostPath_;
};

TEST_F(ProfileWriteTest, FaultAtAnyStepLeavesTheOldFileOrTheNewOneWhole) {
    sim::Machine& machine = sim::Machine::Current();
    int keptOld = 0;
    for (const FileFaultCase& c : EveryWriteFault()) {
        SCOPED_TRACE(c.Name());
        ASSERT_TRUE(WritePrivateProfileStringA("s", "b", nullptr, path_.c_str()));
        ASSERT_EQ(Contents(), kOld);
        machine.FailFileStep(path_, c.step, {c.kind, kDiskFull});
        SetLastError(0);
        EXPECT_FALSE(WritePrivateProfileStringA("s", "b", "2", path_.c_str()));
        EXPECT_EQ(GetLastError(), kDiskFull);
        std::string after = Contents();
        EXPECT_TRUE(after == kOld || after == kNew) << after;
        keptOld += after == kOld;

        machine.Faults().Clear(hostPath_);
        ASSERT_TRUE(WritePrivateProfileStringA("s", "b", "2", path_.c_str()));
        EXPECT_EQ(Contents(), kNew);
        EXPECT_EQ(Files(), std::vector<std::string>{"sweep.ini"});
    }
    EXPECT_EQ(keptOld, 12);
}

TEST_F(ProfileWriteTest, FileThatCannotBeReadIsNotWritten) {
    sim::Machine::Current().FailFileStep(path_, sim::FileStep::Read,
                                         {sim::FaultKind::Error, ERROR_ACCESS_DENIED});
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringA("s", "b", "2", path_.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(Contents(), kOld);

    // A folder of the name cannot be read as a file either, and stays a folder.
    std::string folder = ScratchDir() + "folder.ini";
    std::filesystem::create_directories(sim::Machine::Current().HostPath(folder.c_str()));
    EXPECT_FALSE(WritePrivateProfileStringA("s", "b", "2", folder.c_str()));
    EXPECT_TRUE(
        std::filesystem::is_directory(sim::Machine::Current().HostPath(folder.c_str())));
}

// The fault of the older kind, on every write to the file, still holds for profile writes.
TEST_F(ProfileWriteTest, EveryWriteFaultRefusesTheWriteAndKeepsTheFile) {
    sim::Machine::Current().FailFileWrites(path_, kDiskFull);
    EXPECT_FALSE(WritePrivateProfileStringA("s", "b", "2", path_.c_str()));
    EXPECT_EQ(GetLastError(), kDiskFull);
    EXPECT_EQ(Contents(), kOld);
}

} // namespace
