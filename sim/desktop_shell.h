// The machine's shell desktop: whether a shell runs at all, the desktop icons (label and
// position in list-view coordinates, in list order) and whether the desktop list view starts
// with auto-arrange on. The platform layer shows it as the shell's windows.
#pragma once

#include <cstdint>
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
    std::vector<DesktopIcon> icons_;
};

} // namespace sim
