// The message hooks of the process: each installed for one thread or for all, by the thread
// that installed it; a thread's chain runs the most recently installed hook first, and each
// hook passes on to the next with CallNextHookEx.
#pragma once

#include <mutex>
#include <vector>

#include "platform/host/user.h"

namespace host {

class HookChain {
public:
    static HookChain& Instance();

    HHOOK Add(int hookId, HOOKPROC procedure, DWORD threadId, DWORD installer);
    bool Remove(HHOOK hook);
    // Removes the hooks a thread installed; it has ended.
    void RemoveInstalledBy(DWORD installer);

    // Runs the chain of a kind for the calling thread; 0 when it has no hook.
    LRESULT Run(int hookId, int code, WPARAM wParam, LPARAM lParam);
    // Runs the rest of the chain whose hook the calling thread is running now; 0 at its end.
    LRESULT Next(int code, WPARAM wParam, LPARAM lParam);

private:
    struct Hook {
        HHOOK handle;
        int hookId;
        HOOKPROC procedure;
        DWORD threadId; // 0: every thread
        DWORD installer;
    };
    LRESULT RunFrom(const std::vector<Hook>& chain, size_t index, int code, WPARAM wParam,
                    LPARAM lParam);

    std::mutex lock_;
    std::vector<Hook> hooks_; // most recent first
    uintptr_t next_ = 0x20010;
};

} // namespace host
