// Virtual memory on the simulated machine: a block larger than the machine grants is refused;
// where Wine answers otherwise than the platform, the host answers as the platform does.
#include <gtest/gtest.h>

#include "platform/win32.h"
#include "sim/machine_builder.h"

namespace {

TEST(MemorySimTest, BlockBeyondTheMachinesLimitIsRefused) {
    sim::MachineBuilder().VirtualMemoryLimit(8192).Install();
    LPVOID fits = VirtualAlloc(nullptr, 8192, MEM_COMMIT, PAGE_READWRITE);
    EXPECT_NE(fits, nullptr);
    SetLastError(0);
    EXPECT_EQ(VirtualAlloc(nullptr, 8193, MEM_COMMIT, PAGE_READWRITE), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_TRUE(VirtualFree(fits, 0, MEM_RELEASE));
}

// The platform refuses to release at an address inside a block, or a block given back already,
// with ERROR_INVALID_ADDRESS; Wine answers ERROR_INVALID_PARAMETER.
TEST(MemorySimTest, ReleaseOfNoBlocksBaseIsAnInvalidAddress) {
    sim::MachineBuilder().Install();
    auto* block =
        static_cast<unsigned char*>(VirtualAlloc(nullptr, 8192, MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(block, nullptr);
    SetLastError(0);
    EXPECT_FALSE(VirtualFree(block + 4096, 0, MEM_RELEASE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ADDRESS));
    EXPECT_TRUE(VirtualFree(block, 0, MEM_RELEASE));
    SetLastError(0);
    EXPECT_FALSE(VirtualFree(block, 0, MEM_RELEASE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ADDRESS));
}

} // namespace
