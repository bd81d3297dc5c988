// A thread's message queue: the messages posted to it and the messages other threads send to
// its windows, which it answers whenever it pumps or itself waits for an answer. A thread gets
// its queue on its first call that needs one; the queue goes when the thread ends, and a
// message still waiting for its answer then gets 0.
#pragma once

#include <deque>
#include <memory>

#include "platform/host/user.h"
#include "platform/host/window_manager.h"

namespace host {

struct SentMessage {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT result = 0;
    bool answered = false;
};

class MessageQueue {
public:
    // All with KernelObject::Lock() held.
    // The queue of a thread, or null when it has none.
    static std::shared_ptr<MessageQueue> Of(DWORD threadId);
    // The calling thread's queue, made on first use.
    static std::shared_ptr<MessageQueue> Own();

    // Makes the calling thread's queue unless it has one; takes the lock itself.
    static void Ensure();
    // A new window of the calling thread, whose queue is made first (its windows go with it);
    // `info` gives all but the thread. Null, with ERROR_INVALID_WINDOW_HANDLE set, when the
    // parent does not exist.
    static HWND AddWindow(WindowInfo info);

    void Post(const MSG& message);
    // The first posted message for the window (null: any) within [first, last] (both 0: any);
    // it stays queued unless remove.
    bool Peek(HWND window, UINT first, UINT last, bool remove, MSG* message);
    void Send(const std::shared_ptr<SentMessage>& message);
    std::shared_ptr<SentMessage> TakeSent();
    bool HasSent() const { return !sent_.empty(); }

private:
    // The thread ended: its queue is forgotten and every message sent to it answered with 0.
    static void Drop(DWORD threadId);

    std::deque<MSG> posted_;
    std::deque<std::shared_ptr<SentMessage>> sent_;
};

} // namespace host
