// A thread of its own that makes a top-level window of a registered class and pumps its
// messages until it is told to quit. Header-only: the window-system tests share it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/win32.h"

// Registers a window class of the test program once; a second registration is not an error.
inline void RegisterTestClass(LPCSTR name, WNDPROC procedure) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = procedure;
    windowClass.lpszClassName = name;
    if (RegisterClassA(&windowClass) == 0) {
        ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
    }
}

class WindowThread {
public:
    WindowThread(LPCSTR className, LPCSTR caption) : className_(className), caption_(caption) {
        ready_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        drained_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        thread_ = CreateThread(nullptr, 0, &Run, this, 0, &id_);
        EXPECT_NE(thread_, nullptr);
        EXPECT_EQ(WaitForSingleObject(ready_, INFINITE), WAIT_OBJECT_0);
    }
    ~WindowThread() {
        PostThreadMessageA(id_, WM_QUIT, 0, 0);
        WaitForSingleObject(thread_, INFINITE);
        CloseHandle(thread_);
        CloseHandle(ready_);
        CloseHandle(drained_);
    }
    WindowThread(const WindowThread&) = delete;
    WindowThread& operator=(const WindowThread&) = delete;

    HWND Window() const { return window_; }
    // Waits until the thread has retrieved every message posted to it before.
    void Drain() const {
        ResetEvent(drained_);
        ASSERT_TRUE(PostThreadMessageA(id_, kDrained, 0, 0));
        EXPECT_EQ(WaitForSingleObject(drained_, INFINITE), WAIT_OBJECT_0);
    }
    DWORD Id() const { return id_; }

private:
    static constexpr UINT kDrained = WM_USER + 0x3F0;

    static DWORD WINAPI Run(LPVOID parameter) {
        auto* self = static_cast<WindowThread*>(parameter);
        MSG message{};
        PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE); // the thread's queue exists now
        self->window_ = CreateWindowExA(0, self->className_.c_str(), self->caption_.c_str(),
                                        WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        SetEvent(self->ready_);
        while (GetMessageA(&message, nullptr, 0, 0) > 0) {
            if (message.hwnd == nullptr && message.message == kDrained) {
                SetEvent(self->drained_);
            }
            DispatchMessageA(&message);
        }
        DestroyWindow(self->window_);
        return 0;
    }

    std::string className_;
    std::string caption_;
    HANDLE ready_ = nullptr;
    HANDLE drained_ = nullptr;
    HANDLE thread_ = nullptr;
    DWORD id_ = 0;
    HWND window_ = nullptr;
};
