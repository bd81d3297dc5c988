// The machine's shell desktop: whether a shell runs at all, the desktop icons (label and
// position in list-view coordinates, in list order), whether the desktop list view starts
// with auto-arrange on and whether the shell's desktop thread responds. The platform layer
// shows it as the shell's windows.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sim {

struct DesktopIcon {
    std::string label;
    int32_t x = 0;
    int32_t y = 0;

    bool operator==(const DesktopIcon&) const = default;
};

class DesktopShell {
public:
    // A machine has no shell until one is laid out.
    bool Present() const;
    void SetPresent(bool present);
    bool AutoArrange() const;
    void SetAutoArrange(bool on);
    // Whether the shell's desktop thread takes its messages; on until switched off. While off
    // the thread hangs as a busy shell does: it sits in a platform wait, retrieves nothing
    // posted to it (so no hook runs there) and answers nothing sent to its windows (the sender
    // waits), so the timed waits of other threads run out on the virtual clock. Switched on
    // again, it takes what was queued meanwhile.
    bool Responding() const;
    void SetResponding(bool on);
    // Called after each SetResponding, outside the shell's lock; the platform layer wakes the
    // desktop thread with it. Empty for none.
    void SetRespondingObserver(std::function<void()> observer);

    void AddIcon(const DesktopIcon& icon);
    std::vector<DesktopIcon> Icons() const;

    // What the desktop list view answers, by item index.
    int Count() const;
    std::optional<DesktopIcon> Icon(int index) const;
    // The first item after `after` (-1: from the start) whose label equals the text without
    // regard to case, or with `prefix` begins with it; -1 when there is none.
    int Find(int after, const std::string& text, bool prefix) const;
    bool Move(int index, int32_t x, int32_t y);

private:
    mutable std::mutex lock_;
    bool present_ = false;
    bool autoArrange_ = false;
    bool responding_ = true;
    std::function<void()> respondingObserver_;
    std::vector<DesktopIcon> icons_;
};

} // namespace sim
