// The base of every object a kernel handle stands for (mutexes, threads, files, file mappings).
// Waiting and signalling share one lock and one condition for all objects: the objects are few
// and waits short, and one lock keeps ownership changes and wake-ups consistent.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/host/types.h"

namespace host {

class KernelObject {
public:
    enum class Kind { Mutex, Thread, File, Mapping, Device, Event };

    explicit KernelObject(Kind kind) : kind_(kind) {}
    virtual ~KernelObject() = default;
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;

    Kind GetKind() const { return kind_; }

    // Called with Lock() held by a thread that waits on the object. Returns WAIT_OBJECT_0 or
    // WAIT_ABANDONED when the wait is satisfied (taking ownership where the object has one),
    // WAIT_TIMEOUT while it is not signalled, WAIT_FAILED when it cannot be waited on.
    virtual DWORD TryWait(DWORD threadId);

    static std::mutex& Lock();
    // Notified, with Lock() held, whenever an object may have become signalled.
    static std::condition_variable& Changed();
    // With Lock() held: wakes every waiter to look again, and counts the wake-up, so that a
    // waiter woken but not yet running is not taken for blocked (see ThreadActivity).
    static void Signal();
    static uint64_t Wakeups();

private:
    Kind kind_;
};

} // namespace host
