// On the host zvctl works on a simulated machine: laid out from its description (--machine FILE
// or the built-in one), with the registry and hardware of the last run put back from the state
// folder, and saved there again after a command that succeeded. The host alone can also export
// and import the whole registry and start the state afresh.
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "sim/machine.h"
#include "sim/machine_builder.h"
#include "sim/registry_store.h"
#include "tools/zvctl/command_error.h"
#include "tools/zvctl/host/hardware_state.h"
#include "tools/zvctl/host/machine_description.h"
#include "tools/zvctl/host/state_folder.h"
#include "tools/zvctl/output.h"
#include "tools/zvctl/platform_session.h"

namespace {

class HostSession final : public PlatformSession {
public:
    void AddOptions(CLI::App& app) override {
        app.add_option("--state", statePath_,
                       "state folder (default $XDG_STATE_HOME/zvapi, else ~/.local/state/zvapi)");
        app.add_option("--machine", machinePath_,
                       "machine description (JSON, see docs/machine.md) for a new state folder");
    }

    void AddCommands(CLI::App& app, Action& action) override {
        CLI::App* machine = app.add_subcommand("machine", "the simulated machine (host only)");
        machine->require_subcommand(1);
        CLI::App* show = machine->add_subcommand("show", "print the machine description in use");
        show->callback([this, &action] {
            action = [this] {
                PlatformSession::OnlyLooks();
                Output::Print(true, machine_->Json(), {});
            };
        });
        CLI::App* reset = machine->add_subcommand(
            "reset", "start the state afresh from the machine description (schemes are lost)");
        reset->callback([this, &action] {
            reset_ = true;
            action = [this] { std::cout << "state in " << state_->Path() << " started afresh\n"; };
        });

        CLI::App* registry = app.add_subcommand("registry", "the whole registry (host only)");
        registry->require_subcommand(1);
        auto file = std::make_shared<std::string>();
        CLI::App* exporter = registry->add_subcommand("export", "write the registry as REGEDIT4");
        exporter->add_option("file", *file, "output file (default: standard output)");
        exporter->callback([file, &action] {
            action = [file] {
                PlatformSession::OnlyLooks();
                std::string text = sim::Machine::Current().Registry().ExportText();
                if (file->empty()) {
                    std::cout << text;
                    return;
                }
                std::ofstream out(*file, std::ios::binary | std::ios::trunc);
                out << text;
                out.close();
                if (!out) {
                    throw CommandError::Failed("cannot write " + *file);
                }
            };
        });
        CLI::App* importer =
            registry->add_subcommand("import", "merge a REGEDIT4 file into the registry");
        importer->add_option("file", *file, "REGEDIT4 file")->required();
        importer->callback([file, &action] {
            action = [file] {
                std::ifstream in(*file, std::ios::binary);
                std::stringstream text;
                text << in.rdbuf();
                if (!in) {
                    throw CommandError::BadInput("cannot read " + *file);
                }
                std::string error;
                if (!sim::Machine::Current().Registry().ImportText(text.str(), &error)) {
                    throw CommandError::BadInput(*file + ": " + error);
                }
            };
        });
    }

    void Begin() override {
        std::optional<MachineDescription> given;
        if (!machinePath_.empty()) {
            given = MachineDescription::FromFile(machinePath_);
        }
        state_.emplace(statePath_.empty() ? StateFolder::DefaultPath() : statePath_);
        std::optional<StateFolder::Saved> saved;
        if (!reset_) {
            saved = state_->Load();
        }
        if (saved && given && saved->machine != given->Json()) {
            throw CommandError::BadInput(
                "the state folder " + state_->Path() +
                " holds another machine; run `zvctl machine reset --machine FILE` or give "
                "another --state folder");
        }
        if (given) {
            machine_ = std::move(given);
        } else if (saved) {
            machine_ = MachineDescription::FromJson(saved->machine, state_->Path());
        } else {
            machine_ = MachineDescription::BuiltIn();
        }
        sim::MachineBuilder builder;
        machine_->LayOut(builder);
        sim::Machine& machine = builder.Install();
        hadState_ = saved.has_value();
        if (saved) {
            HardwareState::Restore(saved->hardware, machine);
            std::string error;
            if (!machine.Registry().LoadFile(saved->registryFile, &error)) {
                throw CommandError::Failed("the state's registry cannot be read: " + error);
            }
        }
    }

    void Commit(bool onlyLooked) override {
        if (onlyLooked && hadState_) {
            return;
        }
        sim::Machine& machine = sim::Machine::Current();
        state_->Save(machine_->Json(), HardwareState::Capture(machine),
                     [&machine](const std::string& path) {
                         std::string error;
                         if (!machine.Registry().SaveFile(path, &error)) {
                             throw CommandError::Failed("cannot save the registry: " + error);
                         }
                     });
    }

private:
    std::string statePath_;
    std::string machinePath_;
    bool reset_ = false;
    bool hadState_ = false;
    std::optional<StateFolder> state_;
    std::optional<MachineDescription> machine_;
};

} // namespace

std::unique_ptr<PlatformSession> PlatformSession::Make() {
    return std::make_unique<HostSession>();
}
