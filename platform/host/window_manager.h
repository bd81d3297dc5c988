// The windows of the process: registered classes, each window's class, caption, style, parent,
// owning thread and procedure, and the z-order of the top-level windows and of every window's
// children (top first). A new top-level window goes to the top of its z-order, a new child to
// the bottom, as on the platform. Procedures are never called with the table's lock held.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/user.h"

namespace host {

struct WindowInfo {
    std::string className;
    std::string caption;
    DWORD style = 0;
    HWND parent = nullptr;
    DWORD threadId = 0;
    WNDPROC procedure = nullptr;
    DLGPROC dialogProcedure = nullptr; // dialogs only
};

class WindowManager {
public:
    static WindowManager& Instance();

    // False when a class of that name (without regard to case) exists.
    bool AddClass(const std::string& name, WNDPROC procedure);
    std::optional<WNDPROC> ClassProcedure(const std::string& name) const;

    // A new window; no message is sent. Null when the parent does not exist.
    HWND Add(const WindowInfo& info);
    // Forgets the window and everything below it.
    void Remove(HWND window);
    std::optional<WindowInfo> Info(HWND window) const;
    // The previous style, or nothing for an unknown window.
    std::optional<DWORD> SetStyle(HWND window, DWORD style);

    // Calls the window's procedure on the calling thread (a dialog's through its dialog
    // procedure: WM_INITDIALOG gives its answer, every other message 0); 0 for no window.
    LRESULT Call(HWND window, UINT message, WPARAM wParam, LPARAM lParam) const;

    // The first top-level window in z-order whose class and caption match without regard to
    // case; a null text matches any.
    HWND Find(LPCSTR className, LPCSTR caption) const;
    // The top child of a window, or with null the top top-level window; null when none. False
    // when the window does not exist.
    bool TopChild(HWND window, HWND* top) const;
    // The window and every window below it, parents before their children.
    std::vector<HWND> Tree(HWND window) const;
    // The top-level windows and children made by a thread.
    std::vector<HWND> WindowsOf(DWORD threadId) const;

private:
    struct Entry {
        WindowInfo info;
        std::vector<HWND> children; // z-order, top first
    };
    void CollectTree(HWND window, std::vector<HWND>* out) const;

    mutable std::mutex lock_;
    std::map<std::string, WNDPROC> classes_; // by lower-cased name
    std::map<HWND, Entry> windows_;
    std::vector<HWND> topLevel_; // z-order, top first
    uintptr_t next_ = 0x10010;
};

} // namespace host
