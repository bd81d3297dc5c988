// Which threads of the process run and which are blocked in a wait of the platform, and the
// rule that lets waits with a time-out run on the machine's virtual clock:
//
//   A blocked wait is woken by the object it waits for, as on the platform. When every thread
//   that has used the platform is blocked in one of its waits (WaitForSingleObject, a message
//   pump with nothing to retrieve, SendMessageA waiting for its answer), nothing can signal
//   any more except time: the virtual clock is moved on to the earliest deadline of the timed
//   waits, which then time out. A thread blocked outside the platform (a plain join, a real
//   sleep) counts as running, so a timed wait then also ends at its deadline in real time,
//   and the clock is brought up to that deadline.
//
// Waiting and signalling share KernelObject::Lock() and KernelObject::Changed().
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <set>

#include "platform/host/types.h"

namespace sim {
class VirtualClock;
}

namespace host {

class ThreadActivity {
public:
    static ThreadActivity& Instance();

    // A thread's platform state was made, or the thread ended.
    void Started(DWORD threadId);
    void Ended(DWORD threadId);
    // The same with KernelObject::Lock() held, so that a thread is signalled as ended and stops
    // counting as alive in one step.
    void EndedLocked(DWORD threadId);
    // Whether the thread has used the platform and not ended.
    bool Alive(DWORD threadId);

    // Blocks the calling thread, which holds KernelObject::Lock() in `hold`, until ready()
    // holds, or with a time-out (milliseconds, INFINITE for none) until the clock reaches
    // start + timeout. True when ready, false on time-out. ready() is called with the lock held.
    bool Wait(std::unique_lock<std::mutex>& hold, const std::function<bool()>& ready,
              DWORD timeout);

private:
    struct Waiter {
        uint64_t wakeups;         // KernelObject::Wakeups() when it blocked
        sim::VirtualClock* clock; // null for a wait without time-out
        uint64_t deadline;
    };
    // With the kernel lock held: when no thread can run, moves the clock of the earliest timed
    // wait to its deadline and wakes every waiter. A waiter blocked before the last wake-up
    // may run again and is not counted as blocked.
    void AdvanceWhenAllBlocked();

    std::mutex rosterLock_; // taken after KernelObject::Lock() where both are held
    std::set<DWORD> alive_;
    std::list<Waiter*> waiters_; // with KernelObject::Lock()
};

} // namespace host
