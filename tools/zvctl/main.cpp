// zvctl: the command-line client of the library. It parses the command, gets the machine ready
// (on the host the simulated one with its saved state), runs the command and keeps what it
// changed. Any failure is one line on stderr and a nonzero exit code, and changes nothing.
#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "platform/win32.h"
#include "tools/zvctl/command_error.h"
#include "tools/zvctl/commands.h"
#include "tools/zvctl/platform_session.h"

int main(int argc, char** argv) {
    CLI::App app{"zvctl: inspect and change the display settings of the card and its devices, and "
                 "keep them in schemes",
                 "zvctl"};
    app.require_subcommand(0, 1);
    app.fallthrough();
    std::unique_ptr<PlatformSession> session = PlatformSession::Make();
    PlatformSession::Action action;
    session->AddOptions(app);
    AddModuleCommands(app, action);
    AddModeCommands(app, action);
    AddDeviceCommands(app, action);
    AddSchemeCommands(app, action);
    AddCardCommands(app, action);
    session->AddCommands(app, action);

    try {
        app.parse(argc, argv);
        // Without a command zvctl shows the system scheme.
        if (app.get_subcommands().empty()) {
            std::vector<std::string> arguments(argv + 1, argv + argc);
            arguments.push_back("show");
            std::reverse(arguments.begin(), arguments.end());
            app.clear();
            app.parse(arguments);
        }
    } catch (const CLI::ParseError& error) {
        if (error.get_exit_code() == 0) {
            return app.exit(error); // --help
        }
        std::cerr << "zvctl: " << error.what() << '\n';
        return CommandError::kBadInput;
    }
    try {
        session->Begin();
        if (FAILED(CoInitialize(nullptr))) {
            throw CommandError::Failed("the component runtime cannot be initialised");
        }
        try {
            action();
        } catch (...) {
            CoUninitialize();
            throw;
        }
        CoUninitialize();
        session->Commit(PlatformSession::CommandOnlyLooks());
    } catch (const CommandError& error) {
        std::cerr << "zvctl: " << error.what() << '\n';
        return error.Code();
    } catch (const std::exception& error) {
        std::cerr << "zvctl: " << error.what() << '\n';
        return CommandError::kFailed;
    }
    return 0;
}
