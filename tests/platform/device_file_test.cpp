// Device files as both the host and the platform answer them where no such device exists.
#include <gtest/gtest.h>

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

} // namespace
