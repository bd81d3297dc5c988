#include "platform/host/kernel_object.h"

#include "platform/host/kernel.h"

namespace host {

DWORD KernelObject::TryWait(DWORD) {
    return WAIT_FAILED;
}

std::mutex& KernelObject::Lock() {
    static std::mutex lock;
    return lock;
}

std::condition_variable& KernelObject::Changed() {
    static std::condition_variable changed;
    return changed;
}

} // namespace host
