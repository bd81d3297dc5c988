// Host window calls: classes, windows, their z-order, owners and styles. Windows are made
// without WM_CREATE; DestroyWindow sends WM_DESTROY to the window and then to each window
// below it.
#include <unistd.h>

#include "platform/host/kernel.h"
#include "platform/host/message_queue.h"
#include "platform/host/shell_windows.h"
#include "platform/host/user.h"
#include "platform/host/window_manager.h"

namespace {

std::optional<host::WindowInfo> WindowOrError(HWND window) {
    std::optional<host::WindowInfo> info = host::WindowManager::Instance().Info(window);
    if (!info) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    }
    return info;
}

} // namespace

ATOM WINAPI RegisterClassA(const WNDCLASSA* windowClass) {
    static ATOM next = 0xC000;
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr ||
        IS_INTRESOURCE(windowClass->lpszClassName) || windowClass->lpfnWndProc == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!host::WindowManager::Instance().AddClass(windowClass->lpszClassName,
                                                  windowClass->lpfnWndProc)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        return 0;
    }
    return next++;
}

HWND WINAPI CreateWindowExA(DWORD, LPCSTR className, LPCSTR windowName, DWORD style, int, int, int,
                            int, HWND parent, HMENU, HINSTANCE, LPVOID) {
    std::optional<WNDPROC> procedure;
    if (className != nullptr && !IS_INTRESOURCE(className)) {
        procedure = host::WindowManager::Instance().ClassProcedure(className);
    }
    if (!procedure) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    host::WindowInfo info;
    info.className = className;
    info.caption = windowName != nullptr ? windowName : "";
    info.style = style;
    info.parent = parent;
    info.procedure = *procedure;
    return host::MessageQueue::AddWindow(info);
}

BOOL WINAPI DestroyWindow(HWND window) {
    std::optional<host::WindowInfo> info = WindowOrError(window);
    if (!info) {
        return FALSE;
    }
    if (info->threadId != GetCurrentThreadId()) {
        SetLastError(ERROR_ACCESS_DENIED); // only the window's own thread may destroy it
        return FALSE;
    }
    host::WindowManager& windows = host::WindowManager::Instance();
    for (HWND gone : windows.Tree(window)) {
        windows.Call(gone, WM_DESTROY, 0, 0);
    }
    windows.Remove(window);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND window) {
    return host::WindowManager::Instance().Info(window) ? TRUE : FALSE;
}

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
    if (message == WM_CLOSE) {
        DestroyWindow(window);
    }
    return 0;
}

HWND WINAPI FindWindowA(LPCSTR className, LPCSTR windowName) {
    host::ShellWindows::Instance().Sync();
    return host::WindowManager::Instance().Find(className, windowName);
}

HWND WINAPI GetTopWindow(HWND window) {
    if (window == nullptr) {
        host::ShellWindows::Instance().Sync();
    }
    HWND top = nullptr;
    if (!host::WindowManager::Instance().TopChild(window, &top)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    return top;
}

DWORD WINAPI GetWindowThreadProcessId(HWND window, LPDWORD processId) {
    std::optional<host::WindowInfo> info = WindowOrError(window);
    if (!info) {
        return 0;
    }
    // Every window of the host belongs to this one process.
    if (processId != nullptr) {
        *processId = static_cast<DWORD>(getpid());
    }
    return info->threadId;
}

LONG WINAPI GetWindowLongA(HWND window, int index) {
    std::optional<host::WindowInfo> info = WindowOrError(window);
    if (!info) {
        return 0;
    }
    if (index != GWL_STYLE) {
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return static_cast<LONG>(info->style);
}

LONG WINAPI SetWindowLongA(HWND window, int index, LONG value) {
    if (index != GWL_STYLE) {
        if (WindowOrError(window)) {
            SetLastError(ERROR_INVALID_INDEX);
        }
        return 0;
    }
    std::optional<DWORD> previous =
        host::WindowManager::Instance().SetStyle(window, static_cast<DWORD>(value));
    if (!previous) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return static_cast<LONG>(*previous);
}
