// Host message calls. A message sent to a window of another thread waits in that thread's
// queue until the thread pumps (or itself waits for an answer), runs there, and the sender
// waits for its answer meanwhile answering what is sent to its own windows, as on the
// platform. WH_GETMESSAGE hooks run on each posted message a pump retrieves.
#include "platform/host/hook_chain.h"
#include "platform/host/kernel.h"
#include "platform/host/kernel_object.h"
#include "platform/host/message_queue.h"
#include "platform/host/thread_activity.h"
#include "platform/host/thread_state.h"
#include "platform/host/user.h"
#include "platform/host/window_manager.h"

namespace {

// Answers every message sent to the calling thread's windows; with the kernel lock held,
// given up while each one runs.
void AnswerSent(std::unique_lock<std::mutex>& hold, host::MessageQueue& own) {
    while (std::shared_ptr<host::SentMessage> sent = own.TakeSent()) {
        hold.unlock();
        LRESULT result = host::WindowManager::Instance().Call(sent->window, sent->message,
                                                              sent->wParam, sent->lParam);
        hold.lock();
        sent->result = result;
        sent->answered = true;
        host::KernelObject::Signal();
    }
}

// The next posted message in the filter, answering sent messages first; blocks when wait.
bool Retrieve(MSG* message, HWND window, UINT first, UINT last, bool remove, bool wait) {
    host::ThreadState::Current();
    std::unique_lock<std::mutex> hold(host::KernelObject::Lock());
    std::shared_ptr<host::MessageQueue> own = host::MessageQueue::Own();
    for (;;) {
        AnswerSent(hold, *own);
        if (own->Peek(window, first, last, remove, message)) {
            break;
        }
        if (!wait) {
            return false;
        }
        MSG probe{};
        host::ThreadActivity::Instance().Wait(
            hold, [&] { return own->HasSent() || own->Peek(window, first, last, false, &probe); },
            INFINITE);
    }
    hold.unlock();
    host::HookChain::Instance().Run(WH_GETMESSAGE, HC_ACTION, remove ? PM_REMOVE : PM_NOREMOVE,
                                    reinterpret_cast<LPARAM>(message));
    return true;
}

} // namespace

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    std::optional<host::WindowInfo> info = host::WindowManager::Instance().Info(window);
    if (!info) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    DWORD self = host::ThreadState::Current().Id();
    if (info->threadId == self) {
        return host::WindowManager::Instance().Call(window, message, wParam, lParam);
    }
    auto sent =
        std::make_shared<host::SentMessage>(host::SentMessage{window, message, wParam, lParam});
    std::unique_lock<std::mutex> hold(host::KernelObject::Lock());
    std::shared_ptr<host::MessageQueue> target = host::MessageQueue::Of(info->threadId);
    if (!target) {
        return 0; // the window's thread has ended
    }
    std::shared_ptr<host::MessageQueue> own = host::MessageQueue::Own();
    target->Send(sent);
    for (;;) {
        AnswerSent(hold, *own);
        if (sent->answered) {
            return sent->result;
        }
        host::ThreadActivity::Instance().Wait(
            hold, [&] { return sent->answered || own->HasSent(); }, INFINITE);
    }
}

BOOL WINAPI PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
    std::lock_guard<std::mutex> hold(host::KernelObject::Lock());
    std::shared_ptr<host::MessageQueue> target = host::MessageQueue::Of(threadId);
    if (!target) {
        SetLastError(ERROR_INVALID_THREAD_ID); // no such thread, or it has no message queue
        return FALSE;
    }
    target->Post(MSG{nullptr, message, wParam, lParam, GetTickCount(), {0, 0}});
    return TRUE;
}

BOOL WINAPI GetMessageA(LPMSG message, HWND window, UINT first, UINT last) {
    if (message == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    Retrieve(message, window, first, last, true, true);
    return message->message == WM_QUIT ? FALSE : TRUE;
}

BOOL WINAPI PeekMessageA(LPMSG message, HWND window, UINT first, UINT last, UINT remove) {
    if (message == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return Retrieve(message, window, first, last, (remove & PM_REMOVE) != 0, false) ? TRUE : FALSE;
}

LRESULT WINAPI DispatchMessageA(const MSG* message) {
    if (message == nullptr || message->hwnd == nullptr) {
        return 0;
    }
    std::optional<host::WindowInfo> info = host::WindowManager::Instance().Info(message->hwnd);
    if (!info) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (info->threadId != GetCurrentThreadId()) {
        // A message is dispatched only to the calling thread's own windows; another thread's
        // window is reached by sending.
        SetLastError(ERROR_MESSAGE_SYNC_ONLY);
        return 0;
    }
    return host::WindowManager::Instance().Call(message->hwnd, message->message, message->wParam,
                                                message->lParam);
}
