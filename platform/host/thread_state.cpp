#include "platform/host/thread_state.h"

#include <atomic>
#include <mutex>

#include "platform/host/kernel_object.h"
#include "platform/host/mutex_object.h"

namespace host {
namespace {

std::atomic<DWORD>& IdCounter() {
    static std::atomic<DWORD> counter{0x100};
    return counter;
}

// The id a thread was given before it started, taken by its state when that is made.
thread_local DWORD t_adoptedId = 0;

} // namespace

ThreadState::ThreadState() : id_(t_adoptedId != 0 ? t_adoptedId : NewId()) {}

ThreadState::~ThreadState() {
    AbandonMutexes();
}

ThreadState& ThreadState::Current() {
    thread_local ThreadState state;
    return state;
}

DWORD ThreadState::NewId() {
    return IdCounter().fetch_add(4);
}

void ThreadState::Adopt(DWORD id) {
    t_adoptedId = id;
}

void ThreadState::Owns(const std::shared_ptr<MutexObject>& mutex) {
    owned_.push_back(mutex);
}

void ThreadState::Disowns(const MutexObject* mutex) {
    std::erase_if(owned_, [mutex](const std::weak_ptr<MutexObject>& weak) {
        std::shared_ptr<MutexObject> held = weak.lock();
        return !held || held.get() == mutex;
    });
}

void ThreadState::AbandonMutexes() {
    std::lock_guard<std::mutex> hold(KernelObject::Lock());
    for (const auto& weak : owned_) {
        if (std::shared_ptr<MutexObject> mutex = weak.lock()) {
            mutex->Abandon(id_);
        }
    }
    owned_.clear();
    KernelObject::Changed().notify_all();
}

} // namespace host
