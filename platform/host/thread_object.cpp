#include "platform/host/thread_object.h"

#include "platform/host/kernel.h"

namespace host {

DWORD ThreadObject::TryWait(DWORD) {
    return finished_ ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

DWORD ThreadObject::ExitCode() const {
    return finished_ ? exitCode_ : STILL_ACTIVE;
}

void ThreadObject::Finish(DWORD exitCode) {
    exitCode_ = exitCode;
    finished_ = true;
    Signal();
}

} // namespace host
