// A thread started with CreateThread: signalled when the thread has ended, holding its exit
// code from then on.
#pragma once

#include "platform/host/kernel_object.h"

namespace host {

class ThreadObject : public KernelObject {
public:
    explicit ThreadObject(DWORD id) : KernelObject(Kind::Thread), id_(id) {}

    DWORD Id() const { return id_; }

    // All with KernelObject::Lock() held.
    DWORD TryWait(DWORD threadId) override;
    // STILL_ACTIVE while the thread runs.
    DWORD ExitCode() const;
    void Finish(DWORD exitCode);

private:
    DWORD id_;
    bool finished_ = false;
    DWORD exitCode_ = 0;
};

} // namespace host
