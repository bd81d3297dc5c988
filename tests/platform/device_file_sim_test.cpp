// Device files: CreateFileA on "\\.\NAME" opens a device that a subsystem of the simulated machine
// registered, DeviceIoControl reaches its handler, CloseHandle closes it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win32.h"
#include "sim/machine.h"
#include "sim/machine_builder.h"

namespace {

// A device that answers code 7 by echoing its input reversed, and refuses every other code.
uint32_t Reverser(sim::IoRequest& request) {
    if (request.code != 7) {
        return ERROR_INVALID_FUNCTION;
    }
    if (request.outputSize < request.inputSize) {
        return ERROR_INSUFFICIENT_BUFFER;
    }
    for (uint32_t i = 0; i < request.inputSize; ++i) {
        request.output[i] = request.input[request.inputSize - 1 - i];
    }
    request.returned = request.inputSize;
    return 0;
}

HANDLE OpenDevice(const char* name) {
    return CreateFileA(name, 0, 0, nullptr, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

TEST(DeviceFileSimTest, RequestsReachTheRegisteredDevice) {
    sim::MachineBuilder().Device("ZvRev", Reverser).Install();
    HANDLE device = OpenDevice("\\\\.\\ZVREV"); // names match without regard to case
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    char output[8] = "xxxxxxx";
    DWORD returned = 99;
    ASSERT_TRUE(DeviceIoControl(device, 7, const_cast<char*>("abc"), 3, output, sizeof output,
                                &returned, nullptr));
    EXPECT_EQ(returned, 3u);
    EXPECT_EQ(std::string(output, 4), "cbax");

    // The handler's error is the call's error, and nothing is returned.
    EXPECT_FALSE(DeviceIoControl(device, 8, nullptr, 0, output, sizeof output, &returned, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FUNCTION));
    EXPECT_EQ(returned, 0u);
    EXPECT_TRUE(CloseHandle(device));
    EXPECT_FALSE(DeviceIoControl(device, 7, nullptr, 0, output, sizeof output, &returned, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

    auto registered = sim::Machine::Current().Devices().Find("zvrev");
    ASSERT_TRUE(registered);
    EXPECT_EQ(registered->opens, 1u);
    EXPECT_EQ(registered->codes, (std::vector<uint32_t>{7, 8}));
}

TEST(DeviceFileSimTest, UnknownDevicesAndInjectedFaults) {
    sim::MachineBuilder().Device("ZvRev", Reverser).Install();
    EXPECT_EQ(OpenDevice("\\\\.\\ZVOTHER"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    sim::Machine::Current().Devices().FailCode("ZvRev", 7, ERROR_NOT_ENOUGH_MEMORY);
    HANDLE device = OpenDevice("\\\\.\\ZvRev");
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    char output[4];
    DWORD returned = 0;
    EXPECT_FALSE(DeviceIoControl(device, 7, const_cast<char*>("a"), 1, output, sizeof output,
                                 &returned, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    CloseHandle(device);

    sim::Machine::Current().Devices().FailOpen("ZvRev", ERROR_ACCESS_DENIED);
    EXPECT_EQ(OpenDevice("\\\\.\\ZvRev"), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST(DeviceFileSimTest, AHandleDiesWithItsMachineAndFilesAnswerNoCodes) {
    sim::MachineBuilder().Device("ZvRev", Reverser).Install();
    HANDLE device = OpenDevice("\\\\.\\ZvRev");
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    sim::MachineBuilder().File("C:\\TEMP\\plain.txt", "text").Install();
    DWORD returned = 0;
    char output[4];
    EXPECT_FALSE(DeviceIoControl(device, 7, nullptr, 0, output, sizeof output, &returned, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    CloseHandle(device);

    HANDLE file = CreateFileA("C:\\TEMP\\plain.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // The code as the platform answers it; Wine answers another (see device_file_test.cpp).
    EXPECT_FALSE(DeviceIoControl(file, 7, nullptr, 0, output, sizeof output, &returned, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FUNCTION));
    CloseHandle(file);
}

// A device that claims to have written more than the output buffer holds.
uint32_t Boaster(sim::IoRequest& request) {
    request.returned = request.outputSize + 100;
    return 0;
}

TEST(DeviceFileSimTest, OnlySynchronousRequestsAndNoMoreReturnedThanTheOutputHolds) {
    sim::MachineBuilder().Device("ZvBoast", Boaster).Install();
    HANDLE device = OpenDevice("\\\\.\\ZvBoast");
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    char output[4];
    DWORD returned = 99;
    ASSERT_TRUE(DeviceIoControl(device, 1, nullptr, 0, output, sizeof output, &returned, nullptr));
    EXPECT_EQ(returned, sizeof output);

    // Without a place for the count, or with an overlapped record, the request is refused
    // before it reaches the device. Wine passes both on to the file.
    EXPECT_FALSE(DeviceIoControl(device, 1, nullptr, 0, output, sizeof output, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    unsigned char overlapped[20] = {}; // an overlapped record's size
    EXPECT_FALSE(
        DeviceIoControl(device, 1, nullptr, 0, output, sizeof output, &returned, overlapped));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(sim::Machine::Current().Devices().Find("ZvBoast")->codes.size(), 1u);
    CloseHandle(device);
}

} // namespace
