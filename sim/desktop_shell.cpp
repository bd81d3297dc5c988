#include "sim/desktop_shell.h"

#include <strings.h>

#include <utility>

namespace sim {

bool DesktopShell::Present() const {
    std::lock_guard<std::mutex> hold(lock_);
    return present_;
}

void DesktopShell::SetPresent(bool present) {
    std::lock_guard<std::mutex> hold(lock_);
    present_ = present;
}

bool DesktopShell::AutoArrange() const {
    std::lock_guard<std::mutex> hold(lock_);
    return autoArrange_;
}

void DesktopShell::SetAutoArrange(bool on) {
    std::lock_guard<std::mutex> hold(lock_);
    autoArrange_ = on;
}

bool DesktopShell::Responding() const {
    std::lock_guard<std::mutex> hold(lock_);
    return responding_;
}

void DesktopShell::SetResponding(bool on) {
    std::function<void()> observer;
    {
        std::lock_guard<std::mutex> hold(lock_);
        responding_ = on;
        observer = respondingObserver_;
    }
    if (observer) {
        observer();
    }
}

void DesktopShell::SetRespondingObserver(std::function<void()> observer) {
    std::lock_guard<std::mutex> hold(lock_);
    respondingObserver_ = std::move(observer);
}

void DesktopShell::AddIcon(const DesktopIcon& icon) {
    std::lock_guard<std::mutex> hold(lock_);
    icons_.push_back(icon);
}

std::vector<DesktopIcon> DesktopShell::Icons() const {
    std::lock_guard<std::mutex> hold(lock_);
    return icons_;
}

int DesktopShell::Count() const {
    std::lock_guard<std::mutex> hold(lock_);
    return static_cast<int>(icons_.size());
}

std::optional<DesktopIcon> DesktopShell::Icon(int index) const {
    std::lock_guard<std::mutex> hold(lock_);
    if (index < 0 || index >= static_cast<int>(icons_.size())) {
        return std::nullopt;
    }
    return icons_[static_cast<size_t>(index)];
}

int DesktopShell::Find(int after, const std::string& text, bool prefix) const {
    std::lock_guard<std::mutex> hold(lock_);
    for (int i = after < 0 ? 0 : after + 1; i < static_cast<int>(icons_.size()); ++i) {
        const std::string& label = icons_[static_cast<size_t>(i)].label;
        bool match = prefix ? strncasecmp(label.c_str(), text.c_str(), text.size()) == 0
                            : strcasecmp(label.c_str(), text.c_str()) == 0;
        if (match) {
            return i;
        }
    }
    return -1;
}

bool DesktopShell::Move(int index, int32_t x, int32_t y) {
    std::lock_guard<std::mutex> hold(lock_);
    if (index < 0 || index >= static_cast<int>(icons_.size())) {
        return false;
    }
    icons_[static_cast<size_t>(index)].x = x;
    icons_[static_cast<size_t>(index)].y = y;
    return true;
}

} // namespace sim
