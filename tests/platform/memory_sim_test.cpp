// Virtual memory on the simulated machine: a block larger than the machine grants is refused.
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

} // namespace
