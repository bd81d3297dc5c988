// What the host platform keeps per thread: the thread's id, its last-error code, its count of
// component-runtime initialisations and the mutexes it owns, which are abandoned when it ends.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/host/types.h"

namespace host {

class MutexObject;

class ThreadState {
public:
    ThreadState();
    ThreadState(const ThreadState&) = delete;
    ThreadState& operator=(const ThreadState&) = delete;

    // The calling thread's state, made on first use. It is never destroyed, so that calls made
    // while the thread's other objects go still find it; what the thread owns is given up when
    // the thread ends.
    static ThreadState& Current();
    // A fresh thread id; CreateThread hands one out before the thread runs.
    static DWORD NewId();
    // Starts a thread of the platform under `id` (from NewId), which counts as running from now
    // on, before its first platform call; `body` runs on the new thread under that id. When no
    // thread can be made the id stops counting and std::system_error is thrown.
    static void Start(DWORD id, std::function<void()> body);

    DWORD Id() const { return id_; }

    DWORD lastError = 0;
    LONG comInitializations = 0;

    // Ownership records, kept by the owning thread itself under the kernel objects' lock.
    void Owns(const std::shared_ptr<MutexObject>& mutex);
    void Disowns(const MutexObject* mutex);
    // Work to do as the thread ends (its windows, hooks and message queue go), on the thread
    // itself, after its mutexes are given up.
    void AtEnd(std::function<void()> action);
    // The thread's end, on the thread itself and only once: gives up the mutexes it still owns,
    // marking them abandoned, runs the end actions, then with KernelObject::Lock() held calls
    // `signal` and stops counting as alive, in one step. A thread not ended so ends as its
    // state goes.
    void End(const std::function<void()>& signal = {});

private:
    void AbandonMutexes();
    void RunEndActions();

    DWORD id_;
    bool ended_ = false;
    std::vector<std::weak_ptr<MutexObject>> owned_;
    std::vector<std::function<void()>> endActions_;
};

} // namespace host
