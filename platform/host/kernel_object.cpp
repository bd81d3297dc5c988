#include "platform/host/kernel_object.h"

#include "platform/host/immortal.h"
#include "platform/host/kernel.h"

namespace host {

DWORD KernelObject::TryWait(DWORD) {
    return WAIT_FAILED;
}

namespace {

struct KernelSync {
    std::mutex lock;
    std::condition_variable changed;
    uint64_t wakeups = 0;
};

} // namespace

std::mutex& KernelObject::Lock() {
    return Immortal<KernelSync>().lock;
}

std::condition_variable& KernelObject::Changed() {
    return Immortal<KernelSync>().changed;
}

void KernelObject::Signal() {
    ++Immortal<KernelSync>().wakeups;
    Immortal<KernelSync>().changed.notify_all();
}

uint64_t KernelObject::Wakeups() {
    return Immortal<KernelSync>().wakeups;
}

} // namespace host
