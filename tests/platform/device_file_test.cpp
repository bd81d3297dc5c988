// Device files as both the host and the platform answer them where no such device exists, and
// control requests on a plain file.
#include <gtest/gtest.h>

#include <string>

#include "platform/win32.h"
#include "tests/support/system_test.h"

namespace {

class DeviceFileTest : public SystemTest {};

TEST_F(DeviceFileTest, AnUnknownDeviceDoesNotOpenAndABadHandleTakesNoRequest) {
    HANDLE device = CreateFileA("\\\\.\\TZRNODEVICE", 0, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    EXPECT_EQ(device, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    char output[16];
    DWORD returned = 0;
    HANDLE never = reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(0x7FF0));
    EXPECT_FALSE(DeviceIoControl(never, 2, nullptr, 0, output, sizeof output, &returned, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(DeviceFileTest, APlainFileTakesNoControlCodes) {
    char temp[MAX_PATH + 1];
    ASSERT_NE(GetTempPathA(sizeof temp, temp), 0u);
    std::string path = std::string(temp) + "tzrapi-tests-plain.bin";
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char output[16];
    DWORD returned = 0;
    SetLastError(0);
    EXPECT_FALSE(DeviceIoControl(file, 7, nullptr, 0, output, sizeof output, &returned, nullptr));
    // The platform answers ERROR_INVALID_FUNCTION, Wine ERROR_NOT_SUPPORTED: the host's own
    // test compares the code.
    EXPECT_NE(GetLastError(), 0u);
    CloseHandle(file);
    EXPECT_TRUE(DeleteFileA(path.c_str()));
}

} // namespace
