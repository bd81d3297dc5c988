// Host hook calls: WH_GETMESSAGE hooks, for one thread or for every thread. All threads of the
// host are in this one process, so the module handle is only checked where the platform
// demands one (a hook for every thread).
#include "platform/host/hook_chain.h"
#include "platform/host/kernel.h"
#include "platform/host/message_queue.h"
#include "platform/host/thread_activity.h"
#include "platform/host/thread_state.h"
#include "platform/host/user.h"

HHOOK WINAPI SetWindowsHookExA(int hookId, HOOKPROC procedure, HINSTANCE module, DWORD threadId) {
    if (hookId != WH_GETMESSAGE) {
        SetLastError(ERROR_INVALID_HOOK_FILTER);
        return nullptr;
    }
    if (procedure == nullptr) {
        SetLastError(ERROR_INVALID_FILTER_PROC);
        return nullptr;
    }
    if (threadId == 0 && module == nullptr) {
        SetLastError(ERROR_HOOK_NEEDS_HMOD);
        return nullptr;
    }
    if (threadId != 0 && !host::ThreadActivity::Instance().Alive(threadId)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    DWORD self = host::ThreadState::Current().Id();
    // The installer's hooks end with it; its queue carries that.
    host::MessageQueue::Ensure();
    return host::HookChain::Instance().Add(hookId, procedure, threadId, self);
}

LRESULT WINAPI CallNextHookEx(HHOOK, int code, WPARAM wParam, LPARAM lParam) {
    // As on the platform's NT line, the chain's position is the calling thread's own; the
    // handle passed is not needed to find the next hook.
    return host::HookChain::Instance().Next(code, wParam, lParam);
}

BOOL WINAPI UnhookWindowsHookEx(HHOOK hook) {
    if (!host::HookChain::Instance().Remove(hook)) {
        SetLastError(ERROR_INVALID_HOOK_HANDLE);
        return FALSE;
    }
    return TRUE;
}
