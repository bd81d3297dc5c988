// The machine's clock. Time moves only when something waits on it (Sleep, a wait that times
// out), so a wait the system must make costs no real time and a test can read how long it was.
#pragma once

#include <atomic>
#include <cstdint>

namespace sim {

class VirtualClock {
public:
    // Milliseconds since the machine started.
    uint64_t Now() const { return now_.load(); }
    // Moves the clock on by the given span.
    void Advance(uint64_t milliseconds) { now_.fetch_add(milliseconds); }

private:
    std::atomic<uint64_t> now_{0};
};

} // namespace sim
