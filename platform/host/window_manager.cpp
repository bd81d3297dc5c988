#include "platform/host/window_manager.h"

#include <algorithm>
#include <strings.h>

#include "platform/host/immortal.h"

namespace host {
namespace {

std::string Lowered(const std::string& text) {
    std::string lowered = text;
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lowered;
}

bool Matches(LPCSTR wanted, const std::string& actual) {
    return wanted == nullptr || strcasecmp(wanted, actual.c_str()) == 0;
}

} // namespace

WindowManager& WindowManager::Instance() {
    return Immortal<WindowManager>();
}

bool WindowManager::AddClass(const std::string& name, WNDPROC procedure) {
    std::lock_guard<std::mutex> hold(lock_);
    return classes_.emplace(Lowered(name), procedure).second;
}

std::optional<WNDPROC> WindowManager::ClassProcedure(const std::string& name) const {
    std::lock_guard<std::mutex> hold(lock_);
    auto found = classes_.find(Lowered(name));
    if (found == classes_.end()) {
        return std::nullopt;
    }
    return found->second;
}

HWND WindowManager::Add(const WindowInfo& info) {
    std::lock_guard<std::mutex> hold(lock_);
    if (info.parent != nullptr && windows_.count(info.parent) == 0) {
        return nullptr;
    }
    HWND window = reinterpret_cast<HWND>(next_);
    next_ += 2;
    windows_[window] = Entry{info, {}};
    if (info.parent == nullptr) {
        topLevel_.insert(topLevel_.begin(), window);
    } else {
        windows_[info.parent].children.push_back(window);
    }
    return window;
}

void WindowManager::Remove(HWND window) {
    std::vector<HWND> tree = Tree(window);
    std::lock_guard<std::mutex> hold(lock_);
    // Children before their parents, so that each is unlinked from a parent still there.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        auto found = windows_.find(*it);
        if (found == windows_.end()) {
            continue;
        }
        auto parent = windows_.find(found->second.info.parent);
        std::erase(parent == windows_.end() ? topLevel_ : parent->second.children, *it);
        windows_.erase(found);
    }
}

std::optional<WindowInfo> WindowManager::Info(HWND window) const {
    std::lock_guard<std::mutex> hold(lock_);
    auto found = windows_.find(window);
    if (found == windows_.end()) {
        return std::nullopt;
    }
    return found->second.info;
}

std::optional<DWORD> WindowManager::SetStyle(HWND window, DWORD style) {
    std::lock_guard<std::mutex> hold(lock_);
    auto found = windows_.find(window);
    if (found == windows_.end()) {
        return std::nullopt;
    }
    DWORD previous = found->second.info.style;
    found->second.info.style = style;
    return previous;
}

LRESULT WindowManager::Call(HWND window, UINT message, WPARAM wParam, LPARAM lParam) const {
    std::optional<WindowInfo> info = Info(window);
    if (!info) {
        return 0;
    }
    if (info->dialogProcedure != nullptr) {
        INT_PTR answer = info->dialogProcedure(window, message, wParam, lParam);
        return message == WM_INITDIALOG ? answer : 0;
    }
    return info->procedure != nullptr ? info->procedure(window, message, wParam, lParam) : 0;
}

HWND WindowManager::Find(LPCSTR className, LPCSTR caption) const {
    std::lock_guard<std::mutex> hold(lock_);
    for (HWND window : topLevel_) {
        const WindowInfo& info = windows_.at(window).info;
        if (Matches(className, info.className) && Matches(caption, info.caption)) {
            return window;
        }
    }
    return nullptr;
}

bool WindowManager::TopChild(HWND window, HWND* top) const {
    std::lock_guard<std::mutex> hold(lock_);
    const std::vector<HWND>* children = &topLevel_;
    if (window != nullptr) {
        auto found = windows_.find(window);
        if (found == windows_.end()) {
            return false;
        }
        children = &found->second.children;
    }
    *top = children->empty() ? nullptr : children->front();
    return true;
}

void WindowManager::CollectTree(HWND window, std::vector<HWND>* out) const {
    auto found = windows_.find(window);
    if (found == windows_.end()) {
        return;
    }
    out->push_back(window);
    for (HWND child : found->second.children) {
        CollectTree(child, out);
    }
}

std::vector<HWND> WindowManager::Tree(HWND window) const {
    std::lock_guard<std::mutex> hold(lock_);
    std::vector<HWND> tree;
    CollectTree(window, &tree);
    return tree;
}

std::vector<HWND> WindowManager::WindowsOf(DWORD threadId) const {
    std::lock_guard<std::mutex> hold(lock_);
    std::vector<HWND> owned;
    for (const auto& [window, entry] : windows_) {
        if (entry.info.threadId == threadId) {
            owned.push_back(window);
        }
    }
    return owned;
}

} // namespace host
