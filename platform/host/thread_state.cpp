#include "platform/host/thread_state.h"

#include <atomic>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "platform/host/kernel_object.h"
#include "platform/host/mutex_object.h"
#include "platform/host/thread_activity.h"

namespace host {
namespace {

std::atomic<DWORD>& IdCounter() {
    static std::atomic<DWORD> counter{0x100};
    return counter;
}

// The id a thread started by Start was given, taken by its state when that is made; such a
// thread already counts as running.
thread_local DWORD t_startedId = 0;

// Ends the thread as its state goes, unless it has ended already.
struct ThreadEnd {
    ThreadEnd() = default;
    ThreadEnd(const ThreadEnd&) = delete;
    ThreadEnd& operator=(const ThreadEnd&) = delete;
    ~ThreadEnd() { ThreadState::Current().End(); }
};

} // namespace

ThreadState::ThreadState() : id_(t_startedId != 0 ? t_startedId : NewId()) {
    if (t_startedId == 0) {
        ThreadActivity::Instance().Started(id_);
    }
}

void ThreadState::AtEnd(std::function<void()> action) {
    endActions_.push_back(std::move(action));
}

void ThreadState::End(const std::function<void()>& signal) {
    if (ended_) {
        return;
    }
    ended_ = true;
    AbandonMutexes();
    RunEndActions();
    std::lock_guard<std::mutex> hold(KernelObject::Lock());
    if (signal) {
        signal();
    }
    ThreadActivity::Instance().EndedLocked(id_);
}

void ThreadState::RunEndActions() {
    std::vector<std::function<void()>> actions;
    actions.swap(endActions_);
    for (auto& action : actions) {
        action();
    }
}

ThreadState& ThreadState::Current() {
    alignas(ThreadState) thread_local unsigned char storage[sizeof(ThreadState)];
    thread_local ThreadState* state = ::new (static_cast<void*>(storage)) ThreadState();
    thread_local ThreadEnd end;
    static_cast<void>(end);
    return *state;
}

DWORD ThreadState::NewId() {
    return IdCounter().fetch_add(4);
}

void ThreadState::Start(DWORD id, std::function<void()> body) {
    ThreadActivity::Instance().Started(id);
    try {
        std::thread([id, body = std::move(body)] {
            t_startedId = id;
            body();
        }).detach();
    } catch (const std::system_error&) {
        ThreadActivity::Instance().Ended(id);
        throw;
    }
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
    owned_.shrink_to_fit(); // nothing of the thread's is left behind when it ends
    KernelObject::Signal();
}

} // namespace host
