// Files on the simulated machine: machine paths on the machine's drive, host paths as they
// are, injected write faults, and what the host decides where the platform leaves it open.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/win32.h"
#include "sim/machine.h"
#include "sim/machine_builder.h"

namespace {

std::string HostContent(const std::string& machinePath) {
    std::ifstream in(sim::Machine::Current().HostPath(machinePath.c_str()), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return in ? content.str() : "<absent>";
}

HANDLE Open(const char* path, DWORD access, DWORD disposition = OPEN_EXISTING) {
    return CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(FileSimTest, MachinePathsMatchNamesWithoutRegardToCase) {
    sim::MachineBuilder().File("C:\\WINDOWS\\Mixed.INI", "[A]\r\nb=c\r\n").Install();
    for (const char* path :
         {"c:\\windows\\mixed.ini", "\\Windows\\MIXED.ini", "C:/WINDOWS/Mixed.INI",
          "C:\\TEMP\\..\\..\\..\\WINDOWS\\.\\mixed.ini"}) {
        HANDLE file = Open(path, GENERIC_READ);
        EXPECT_NE(file, INVALID_HANDLE_VALUE) << path;
        CloseHandle(file);
        char value[8] = {};
        EXPECT_EQ(GetPrivateProfileStringA("a", "B", "", value, sizeof value, path), 1u) << path;
    }
    // ".." never leaves the drive.
    std::string host = sim::Machine::Current().HostPath("C:\\..\\..\\etc\\passwd");
    EXPECT_EQ(host.rfind(sim::Machine::Current().DriveRoot(), 0), 0u) << host;
}

TEST(FileSimTest, OtherPathsAreHostPaths) {
    sim::MachineBuilder().Install();
    std::string host = (std::filesystem::temp_directory_path() /
                        ("tzrapi-file-sim-" + std::to_string(GetCurrentThreadId())))
                           .string();
    HANDLE file = Open(host.c_str(), GENERIC_WRITE, CREATE_ALWAYS);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, "host", 4, &written, nullptr));
    CloseHandle(file);
    EXPECT_EQ(std::filesystem::file_size(host), 4u);
    EXPECT_TRUE(DeleteFileA(host.c_str()));
    EXPECT_FALSE(std::filesystem::exists(host));
}

TEST(FileSimTest, InjectedWriteFaultFailsEveryWriteAndKeepsTheFile) {
    const char* locked = "C:\\TEMP\\locked.ini";
    sim::MachineBuilder()
        .File(locked, "[LOCATION]\r\nKEY=Old\r\n")
        .File("C:\\TEMP\\free.ini", "")
        .FailFileWrites(locked, ERROR_WRITE_FAULT)
        .Install();
    HANDLE file = Open(locked, GENERIC_READ | GENERIC_WRITE);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 9;
    SetLastError(0);
    EXPECT_FALSE(WriteFile(file, "xx", 2, &written, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_WRITE_FAULT));
    EXPECT_EQ(written, 0u);
    CloseHandle(file);

    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringA("LOCATION", "KEY", "New", "c:\\temp\\LOCKED.ini"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_WRITE_FAULT));
    EXPECT_EQ(HostContent(locked), "[LOCATION]\r\nKEY=Old\r\n");
    char value[8] = {};
    EXPECT_EQ(GetPrivateProfileStringA("LOCATION", "KEY", "", value, sizeof value, locked), 3u);

    EXPECT_TRUE(WritePrivateProfileStringA("LOCATION", "KEY", "New", "C:\\TEMP\\free.ini"));
}

TEST(FileSimTest, TruncatingNeedsWriteAccess) {
    sim::MachineBuilder().File("C:\\TEMP\\keep.bin", "keep").Install();
    SetLastError(0);
    EXPECT_EQ(Open("C:\\TEMP\\keep.bin", GENERIC_READ, TRUNCATE_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(HostContent("C:\\TEMP\\keep.bin"), "keep");
}

TEST(FileSimTest, DeviceNamesAreNotFilesOnTheDrive) {
    sim::MachineBuilder().Install();
    SetLastError(0);
    EXPECT_EQ(Open("\\\\.\\TZRVXD", GENERIC_READ, OPEN_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_TRUE(std::filesystem::is_empty(sim::Machine::Current().HostPath("C:\\TEMP")));
}

TEST(FileSimTest, MappedFileCannotBeDeletedUntilItsLastViewGoes) {
    sim::MachineBuilder().File("C:\\TEMP\\mapped.ini", "[A]").Install();
    HANDLE file = Open("C:\\TEMP\\mapped.ini", GENERIC_READ);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    ASSERT_NE(mapping, nullptr);
    LPVOID view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
    ASSERT_NE(view, nullptr);
    CloseHandle(mapping);
    CloseHandle(file);
    SetLastError(0);
    EXPECT_FALSE(DeleteFileA("C:\\TEMP\\mapped.ini"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    // Any address inside the view unmaps it.
    EXPECT_TRUE(UnmapViewOfFile(static_cast<const char*>(view) + 1));
    EXPECT_TRUE(DeleteFileA("C:\\TEMP\\mapped.ini"));
}

} // namespace
