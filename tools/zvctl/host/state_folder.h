// The folder where zvctl keeps the simulated machine between runs: $XDG_STATE_HOME/zvapi, else
// ~/.local/state/zvapi, or the folder given with --state. Each saved state is a generation
// folder ("gen-N") holding the machine description, the registry as REGEDIT4 text and the
// hardware state; the link "current" names the one in force and is replaced in one rename, so an
// interrupted save leaves the old state or the new one. A lock held from Open to the end of the
// run keeps two runs from interleaving.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

class StateFolder {
public:
    // Where the state lives when --state is not given.
    static std::string DefaultPath();

    // Makes the folder if needed and takes its lock; a CommandError when it cannot.
    explicit StateFolder(std::string path);
    ~StateFolder();
    StateFolder(const StateFolder&) = delete;
    StateFolder& operator=(const StateFolder&) = delete;

    const std::string& Path() const { return path_; }

    struct Saved {
        nlohmann::json machine;
        nlohmann::json hardware;
        std::string registryFile; // path of the registry text
    };
    // The state in force, or nothing for a new folder; a CommandError when it is damaged.
    std::optional<Saved> Load() const;
    // Writes a new generation and makes it the one in force; `writeRegistry` writes the
    // registry text to the path it is given. A CommandError when it fails; the old state then
    // stays in force.
    template <class WriteRegistry>
    void Save(const nlohmann::json& machine, const nlohmann::json& hardware,
              WriteRegistry writeRegistry) {
        std::string generation = NewGeneration();
        writeRegistry(generation + "/registry.reg");
        Commit(generation, machine, hardware);
    }

private:
    std::string NewGeneration();
    void Commit(const std::string& generation, const nlohmann::json& machine,
                const nlohmann::json& hardware);

    std::string path_;
    int lock_ = -1;
};
