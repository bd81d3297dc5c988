// An event as the platform has it: signalled or not; a manual-reset event stays signalled
// until it is reset, an auto-reset one lets one wait through and resets itself.
#pragma once

#include "platform/host/kernel_object.h"

namespace host {

class EventObject : public KernelObject {
public:
    EventObject(bool manualReset, bool signalled)
        : KernelObject(Kind::Event), manualReset_(manualReset), signalled_(signalled) {}

    // All with KernelObject::Lock() held.
    DWORD TryWait(DWORD threadId) override;
    void Set();
    void Reset() { signalled_ = false; }

private:
    bool manualReset_;
    bool signalled_;
};

} // namespace host
