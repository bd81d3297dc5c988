// What the host platform keeps per thread: the thread's id, its last-error code, its count of
// component-runtime initialisations and the mutexes it owns, which are abandoned when it ends.
#pragma once

#include <memory>
#include <vector>

#include "platform/host/types.h"

namespace host {

class MutexObject;

class ThreadState {
public:
    ThreadState();
    // Abandons what the thread still owns.
    ~ThreadState();
    ThreadState(const ThreadState&) = delete;
    ThreadState& operator=(const ThreadState&) = delete;

    // The calling thread's state, made on first use.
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

private:
    DWORD id_;
    std::vector<std::weak_ptr<MutexObject>> owned_;
};

} // namespace host
