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
    // Makes the calling thread take the given id; only before its state is first used.
    static void Adopt(DWORD id);

    DWORD Id() const { return id_; }

    DWORD lastError = 0;
    LONG comInitializations = 0;

    // Ownership records, kept by the owning thread itself under the kernel objects' lock.
    void Owns(const std::shared_ptr<MutexObject>& mutex);
    void Disowns(const MutexObject* mutex);
    // Gives up every mutex the thread still owns, marking them abandoned.
    void AbandonMutexes();
    // Work to do as the thread ends (its windows, hooks and message queue go), on the thread
    // itself, after its mutexes are given up.
    void AtEnd(std::function<void()> action);
    void RunEndActions();

private:
    DWORD id_;
    std::vector<std::weak_ptr<MutexObject>> owned_;
    std::vector<std::function<void()>> endActions_;
};

} // namespace host
