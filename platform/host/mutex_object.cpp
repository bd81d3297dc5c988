#include "platform/host/mutex_object.h"

#include "platform/host/kernel.h"
#include "platform/host/thread_state.h"

namespace host {

DWORD MutexObject::TryWait(DWORD threadId) {
    if (owner_ == threadId) {
        ++count_;
        return WAIT_OBJECT_0;
    }
    if (owner_ != 0) {
        return WAIT_TIMEOUT;
    }
    owner_ = threadId;
    count_ = 1;
    ThreadState::Current().Owns(shared_from_this());
    DWORD result = abandoned_ ? WAIT_ABANDONED : WAIT_OBJECT_0;
    abandoned_ = false;
    return result;
}

bool MutexObject::Release(DWORD threadId) {
    if (owner_ != threadId || count_ == 0) {
        return false;
    }
    if (--count_ == 0) {
        owner_ = 0;
        ThreadState::Current().Disowns(this);
        Signal();
    }
    return true;
}

void MutexObject::Abandon(DWORD threadId) {
    if (owner_ != threadId) {
        return;
    }
    owner_ = 0;
    count_ = 0;
    abandoned_ = true;
}

} // namespace host
