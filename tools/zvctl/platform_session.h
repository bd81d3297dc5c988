// What zvctl does differently on each platform: on the host it sets up the simulated machine
// from its description and state folder before a command and saves the state after it; on
// Windows the machine is the real one and there is nothing to set up.
#pragma once

#include <functional>
#include <memory>

#include <CLI/CLI.hpp>

class PlatformSession {
public:
    using Action = std::function<void()>;

    virtual ~PlatformSession() = default;

    // The platform's own global options and commands; a command sets the action to run.
    virtual void AddOptions(CLI::App& app) = 0;
    virtual void AddCommands(CLI::App& app, Action& action) = 0;
    // Before the command runs: the machine is ready. After it succeeded: what it changed is kept
    // (for a command that only looked, nothing is, unless there was no state yet). A command
    // that fails is not committed, so it leaves the state as it was.
    virtual void Begin() = 0;
    virtual void Commit(bool onlyLooked) = 0;

    static std::unique_ptr<PlatformSession> Make();

    // Called by a command that only looks: what the system happens to write on the way (a
    // driver's mark, a cache) is not kept, so the state is exactly as before.
    static void OnlyLooks() { onlyLooks_ = true; }
    static bool CommandOnlyLooks() { return onlyLooks_; }

private:
    static inline bool onlyLooks_ = false;
};
