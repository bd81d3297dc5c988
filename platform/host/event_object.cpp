#include "platform/host/event_object.h"

#include "platform/host/kernel.h"

namespace host {

DWORD EventObject::TryWait(DWORD) {
    if (!signalled_) {
        return WAIT_TIMEOUT;
    }
    if (!manualReset_) {
        signalled_ = false;
    }
    return WAIT_OBJECT_0;
}

void EventObject::Set() {
    signalled_ = true;
    Signal();
}

} // namespace host
