// Timed waits on the host run on the machine's virtual clock: a wait that nothing can end
// any more (every thread of the platform is blocked in one of its waits) times out at once
// with the clock moved on by its span; a wait that another thread ends moves no time on.
#include <gtest/gtest.h>

#include "platform/win32.h"
#include "sim/machine_builder.h"

namespace {

struct Gate {
    HANDLE event;
    HANDLE go;
};

TEST(WaitSimTest, AWaitNothingCanEndTimesOutOnTheVirtualClock) {
    sim::Machine& machine = sim::MachineBuilder().Install();
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 5000), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(machine.Clock().Now(), 5000u);

    // Another thread blocked for good (here on the same event) does not keep it waiting.
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID parameter) -> DWORD {
            return WaitForSingleObject(static_cast<HANDLE>(parameter), INFINITE);
        },
        event, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, 300), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(machine.Clock().Now(), 5300u);
    SetEvent(event);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    CloseHandle(thread);
    CloseHandle(event);
}

TEST(WaitSimTest, AWaitAnotherThreadEndsMovesNoTimeOn) {
    sim::Machine& machine = sim::MachineBuilder().Install();
    Gate gate{CreateEventA(nullptr, TRUE, FALSE, nullptr),
              CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](LPVOID parameter) -> DWORD {
            auto* gate = static_cast<Gate*>(parameter);
            // Blocked until the waiter below waits too; then it runs and ends the wait.
            WaitForSingleObject(gate->go, INFINITE);
            SetEvent(gate->event);
            return 0;
        },
        &gate, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    SetEvent(gate.go);
    EXPECT_EQ(WaitForSingleObject(gate.event, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(machine.Clock().Now(), 0u);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    CloseHandle(gate.event);
    CloseHandle(gate.go);
}

} // namespace
