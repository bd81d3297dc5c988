// Runs a piece of a test on a new thread of the platform's own (its runtime state and message
// queue start empty) and waits for the thread to end.
#pragma once

#include <functional>

#include "platform/win32.h"

namespace run_on_thread {
inline DWORD WINAPI RunBody(LPVOID parameter) {
    (*static_cast<std::function<void()>*>(parameter))();
    return 0;
}
} // namespace run_on_thread

// False when no thread could be made or it did not end; id, when given, receives the ended
// thread's id.
inline bool RunOnNewThread(std::function<void()> body, DWORD* id = nullptr) {
    DWORD started = 0;
    HANDLE thread = CreateThread(nullptr, 0, &run_on_thread::RunBody, &body, 0, &started);
    if (thread == nullptr) {
        return false;
    }
    const bool ended = WaitForSingleObject(thread, INFINITE) == WAIT_OBJECT_0;
    CloseHandle(thread);
    if (id != nullptr) {
        *id = started;
    }
    return ended;
}
