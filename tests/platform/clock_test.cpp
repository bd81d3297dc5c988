// Sleep and the millisecond ticks: a Sleep of N milliseconds moves both tick counts on by at
// least N. Under Wine the clock is real; on the host it is the machine's virtual clock.
#include "tests/support/system_test.h"

namespace {

class ClockTest : public SystemTest {};

TEST_F(ClockTest, SleepMovesBothTickCountsOnByAtLeastItsSpan) {
    DWORD tickBefore = GetTickCount();
    DWORD timeBefore = timeGetTime();
    Sleep(60);
    // Tick counts may be coarse (10 to 16 ms steps on the platform), so allow one step.
    EXPECT_GE(GetTickCount() - tickBefore, 44u);
    EXPECT_GE(timeGetTime() - timeBefore, 44u);
}

TEST_F(ClockTest, DebugOutputAcceptsTextAndNull) {
    OutputDebugStringA("clock test\n");
    OutputDebugStringA("");
}

} // namespace
