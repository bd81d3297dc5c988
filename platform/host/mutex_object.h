// A mutex as the platform has it: owned by one thread at a time, taken again by its owner
// without blocking (each wait counted, each release undoing one), and abandoned when its owner
// ends while holding it, so that the next thread to take it is told so.
#pragma once

#include <memory>

#include "platform/host/kernel_object.h"

namespace host {

class MutexObject : public KernelObject, public std::enable_shared_from_this<MutexObject> {
public:
    MutexObject() : KernelObject(Kind::Mutex) {}

    // All with KernelObject::Lock() held.
    DWORD TryWait(DWORD threadId) override;
    // False when the thread does not own the mutex.
    bool Release(DWORD threadId);
    // The owner thread ended: give the mutex up and mark it abandoned.
    void Abandon(DWORD threadId);

private:
    DWORD owner_ = 0;
    DWORD count_ = 0;
    bool abandoned_ = false;
};

} // namespace host
