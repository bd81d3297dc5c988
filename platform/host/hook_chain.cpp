#include "platform/host/hook_chain.h"

#include <algorithm>

#include "platform/host/immortal.h"
#include "platform/host/kernel.h"

namespace host {
namespace {

// The chain the calling thread is running and the position of the hook it is in.
struct Running {
    const void* chain = nullptr;
    size_t index = 0;
};
thread_local Running t_running;

} // namespace

HookChain& HookChain::Instance() {
    return Immortal<HookChain>();
}

HHOOK HookChain::Add(int hookId, HOOKPROC procedure, DWORD threadId, DWORD installer) {
    std::lock_guard<std::mutex> hold(lock_);
    HHOOK handle = reinterpret_cast<HHOOK>(next_);
    next_ += 4;
    hooks_.insert(hooks_.begin(), Hook{handle, hookId, procedure, threadId, installer});
    return handle;
}

bool HookChain::Remove(HHOOK hook) {
    std::lock_guard<std::mutex> hold(lock_);
    return std::erase_if(hooks_, [hook](const Hook& h) { return h.handle == hook; }) != 0;
}

void HookChain::RemoveInstalledBy(DWORD installer) {
    std::lock_guard<std::mutex> hold(lock_);
    std::erase_if(hooks_, [installer](const Hook& h) { return h.installer == installer; });
}

LRESULT HookChain::Run(int hookId, int code, WPARAM wParam, LPARAM lParam) {
    DWORD self = GetCurrentThreadId();
    std::vector<Hook> chain;
    {
        std::lock_guard<std::mutex> hold(lock_);
        for (const Hook& hook : hooks_) {
            if (hook.hookId == hookId && (hook.threadId == 0 || hook.threadId == self)) {
                chain.push_back(hook);
            }
        }
    }
    return RunFrom(chain, 0, code, wParam, lParam);
}

LRESULT HookChain::Next(int code, WPARAM wParam, LPARAM lParam) {
    if (t_running.chain == nullptr) {
        return 0;
    }
    const auto& chain = *static_cast<const std::vector<Hook>*>(t_running.chain);
    return RunFrom(chain, t_running.index + 1, code, wParam, lParam);
}

LRESULT HookChain::RunFrom(const std::vector<Hook>& chain, size_t index, int code, WPARAM wParam,
                           LPARAM lParam) {
    // A hook removed while the chain runs is passed over.
    for (; index < chain.size(); ++index) {
        std::lock_guard<std::mutex> hold(lock_);
        HHOOK handle = chain[index].handle;
        if (std::any_of(hooks_.begin(), hooks_.end(),
                        [handle](const Hook& h) { return h.handle == handle; })) {
            break;
        }
    }
    if (index >= chain.size()) {
        return 0;
    }
    Running saved = t_running;
    t_running = {&chain, index};
    LRESULT result = chain[index].procedure(code, wParam, lParam);
    t_running = saved;
    return result;
}

} // namespace host
