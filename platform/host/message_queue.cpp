#include "platform/host/message_queue.h"

#include <map>

#include "platform/host/hook_chain.h"
#include "platform/host/immortal.h"
#include "platform/host/kernel.h"
#include "platform/host/kernel_object.h"
#include "platform/host/thread_state.h"
#include "platform/host/window_manager.h"

namespace host {
namespace {

struct Queues {
    std::map<DWORD, std::shared_ptr<MessageQueue>> byThread;
};

} // namespace

std::shared_ptr<MessageQueue> MessageQueue::Of(DWORD threadId) {
    auto& queues = Immortal<Queues>().byThread;
    auto found = queues.find(threadId);
    return found == queues.end() ? nullptr : found->second;
}

std::shared_ptr<MessageQueue> MessageQueue::Own() {
    ThreadState& state = ThreadState::Current();
    auto& queues = Immortal<Queues>().byThread;
    std::shared_ptr<MessageQueue>& queue = queues[state.Id()];
    if (!queue) {
        queue = std::make_shared<MessageQueue>();
        DWORD id = state.Id();
        // The thread's windows and the hooks it installed end with it.
        state.AtEnd([id] {
            WindowManager& windows = WindowManager::Instance();
            for (HWND window : windows.WindowsOf(id)) {
                windows.Remove(window);
            }
            HookChain::Instance().RemoveInstalledBy(id);
            std::lock_guard<std::mutex> hold(KernelObject::Lock());
            Drop(id);
        });
    }
    return queue;
}

void MessageQueue::Ensure() {
    ThreadState::Current();
    std::lock_guard<std::mutex> hold(KernelObject::Lock());
    Own();
}

HWND MessageQueue::AddWindow(WindowInfo info) {
    Ensure();
    info.threadId = ThreadState::Current().Id();
    HWND window = WindowManager::Instance().Add(info);
    if (window == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    }
    return window;
}

void MessageQueue::Drop(DWORD threadId) {
    auto& queues = Immortal<Queues>().byThread;
    auto found = queues.find(threadId);
    if (found == queues.end()) {
        return;
    }
    for (const auto& sent : found->second->sent_) {
        sent->answered = true;
    }
    queues.erase(found);
    KernelObject::Signal();
}

void MessageQueue::Post(const MSG& message) {
    posted_.push_back(message);
    KernelObject::Signal();
}

bool MessageQueue::Peek(HWND window, UINT first, UINT last, bool remove, MSG* message) {
    for (auto it = posted_.begin(); it != posted_.end(); ++it) {
        if (window != nullptr && it->hwnd != window) {
            continue;
        }
        if ((first != 0 || last != 0) && (it->message < first || it->message > last)) {
            continue;
        }
        *message = *it;
        if (remove) {
            posted_.erase(it);
        }
        return true;
    }
    return false;
}

void MessageQueue::Send(const std::shared_ptr<SentMessage>& message) {
    sent_.push_back(message);
    KernelObject::Signal();
}

std::shared_ptr<SentMessage> MessageQueue::TakeSent() {
    if (sent_.empty()) {
        return nullptr;
    }
    std::shared_ptr<SentMessage> message = sent_.front();
    sent_.pop_front();
    return message;
}

} // namespace host
