// The shell's windows for the machine's shell desktop: while the installed machine has a
// shell, a shell thread of its own owns the top-level "Progman" window, its child
// "SHELLDLL_DefView" and that one's child, the desktop list view "SysListView32", and pumps
// their messages while the shell responds (DesktopShell::Responding). The list view answers
// the list-view messages from the machine's icons.
// While it has LVS_AUTOARRANGE the view keeps its items where it arranged them: a position set
// then leaves the item in its place.
#pragma once

#include <future>
#include <memory>
#include <mutex>

#include "platform/host/types.h"

namespace sim {
class DesktopShell;
}

namespace host {

class ShellWindows {
public:
    static ShellWindows& Instance();

    // Brings the shell's windows in line with the installed machine: the windows of a machine
    // no longer installed go, and those of the installed machine's shell are made. Called by
    // the window searches; does nothing on the shell thread itself.
    void Sync();

private:
    void Start(const std::shared_ptr<sim::DesktopShell>& shell);
    void Stop();

    std::mutex lock_;
    std::shared_ptr<sim::DesktopShell> shell_; // the shell shown, or null
    DWORD threadId_ = 0;
    std::shared_future<void> ended_;
};

} // namespace host
