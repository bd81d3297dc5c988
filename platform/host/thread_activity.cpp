#include "platform/host/thread_activity.h"

#include <chrono>

#include "platform/host/immortal.h"
#include "platform/host/kernel.h"
#include "platform/host/kernel_object.h"
#include "sim/machine.h"

namespace host {

ThreadActivity& ThreadActivity::Instance() {
    return Immortal<ThreadActivity>();
}

void ThreadActivity::Started(DWORD threadId) {
    std::lock_guard<std::mutex> roster(rosterLock_);
    alive_.insert(threadId);
}

void ThreadActivity::Ended(DWORD threadId) {
    std::lock_guard<std::mutex> hold(KernelObject::Lock());
    EndedLocked(threadId);
}

void ThreadActivity::EndedLocked(DWORD threadId) {
    {
        std::lock_guard<std::mutex> roster(rosterLock_);
        alive_.erase(threadId);
    }
    AdvanceWhenAllBlocked();
}

bool ThreadActivity::Alive(DWORD threadId) {
    std::lock_guard<std::mutex> roster(rosterLock_);
    return alive_.count(threadId) != 0;
}

void ThreadActivity::AdvanceWhenAllBlocked() {
    size_t alive = 0;
    {
        std::lock_guard<std::mutex> roster(rosterLock_);
        alive = alive_.size();
    }
    uint64_t wakeups = KernelObject::Wakeups();
    size_t blocked = 0;
    const Waiter* first = nullptr;
    for (const Waiter* waiter : waiters_) {
        if (waiter->wakeups != wakeups) {
            continue;
        }
        ++blocked;
        if (waiter->clock != nullptr && (first == nullptr || waiter->deadline < first->deadline)) {
            first = waiter;
        }
    }
    if (blocked < alive || first == nullptr) {
        return;
    }
    uint64_t now = first->clock->Now();
    if (now < first->deadline) {
        first->clock->Advance(first->deadline - now);
    }
    KernelObject::Signal();
}

bool ThreadActivity::Wait(std::unique_lock<std::mutex>& hold, const std::function<bool()>& ready,
                          DWORD timeout) {
    if (ready()) {
        return true;
    }
    if (timeout == 0) {
        return false;
    }
    Waiter waiter{0, nullptr, 0};
    std::chrono::steady_clock::time_point realDeadline{};
    if (timeout != INFINITE) {
        // The clock of the machine installed as the wait starts.
        hold.unlock();
        waiter.clock = &sim::Machine::Current().Clock();
        hold.lock();
        waiter.deadline = waiter.clock->Now() + timeout;
        realDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
    }
    auto expired = [&] {
        return waiter.clock != nullptr && waiter.clock->Now() >= waiter.deadline;
    };
    for (;;) {
        if (ready()) {
            return true;
        }
        if (expired()) {
            return false;
        }
        waiter.wakeups = KernelObject::Wakeups();
        auto entry = waiters_.insert(waiters_.end(), &waiter);
        AdvanceWhenAllBlocked();
        bool timedOutForReal = false;
        if (waiter.wakeups == KernelObject::Wakeups()) {
            if (waiter.clock == nullptr) {
                KernelObject::Changed().wait(hold);
            } else {
                timedOutForReal = KernelObject::Changed().wait_until(hold, realDeadline) ==
                                  std::cv_status::timeout;
            }
        }
        waiters_.erase(entry);
        if (timedOutForReal && !ready()) {
            // Its span has passed in real time: the virtual clock has waited it too.
            uint64_t now = waiter.clock->Now();
            if (now < waiter.deadline) {
                waiter.clock->Advance(waiter.deadline - now);
            }
            return false;
        }
    }
}

} // namespace host
