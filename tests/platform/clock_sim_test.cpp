// The simulated machine's clock and debug output: waits cost no real time and are counted
// exactly; each debug text is kept as one entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32.h"
#include "sim/machine_builder.h"

namespace {

TEST(ClockSimTest, SleepAdvancesTheVirtualClockExactlyAndAtOnce) {
    sim::Machine& machine = sim::MachineBuilder().Install();
    DWORD before = timeGetTime();
    for (int i = 0; i < 8; ++i) {
        Sleep(500);
    }
    Sleep(0);
    EXPECT_EQ(timeGetTime() - before, 4000u);
    EXPECT_EQ(GetTickCount(), timeGetTime());
    EXPECT_EQ(machine.Clock().Now(), 4000u);
}

TEST(ClockSimTest, TickCountWrapsAtThirtyTwoBits) {
    sim::Machine& machine = sim::MachineBuilder().Install();
    machine.Clock().Advance(0xFFFFFFFFull);
    Sleep(2);
    EXPECT_EQ(GetTickCount(), 1u);
}

TEST(ClockSimTest, DebugOutputKeepsEachTextAsOneEntry) {
    sim::Machine& machine = sim::MachineBuilder().Install();
    OutputDebugStringA("first\n");
    OutputDebugStringA("second");
    OutputDebugStringA(nullptr);
    EXPECT_EQ(machine.Debug().Lines(), (std::vector<std::string>{"first\n", "second", ""}));
}

} // namespace
