// On Windows zvctl works on the real machine through the loaded module: no options of its own
// and nothing to load or save around a command.
#include "tools/zvctl/platform_session.h"

namespace {

class Win32Session final : public PlatformSession {
public:
    void AddOptions(CLI::App&) override {}
    void AddCommands(CLI::App&, Action&) override {}
    void Begin() override {}
    void Commit(bool) override {}
};

} // namespace

std::unique_ptr<PlatformSession> PlatformSession::Make() {
    return std::make_unique<Win32Session>();
}
