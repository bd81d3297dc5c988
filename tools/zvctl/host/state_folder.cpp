#include "tools/zvctl/host/state_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/zvctl/command_error.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kCurrent = "current";
constexpr const char* kPending = "current.new";
constexpr const char* kMachineFile = "machine.json";
constexpr const char* kHardwareFile = "hardware.json";
constexpr const char* kRegistryFile = "registry.reg";

[[noreturn]] void Fail(const std::string& what) {
    throw CommandError::Failed(what);
}

// Flushes a file or folder to the disk.
void Sync(const std::string& path, bool folder) {
    int descriptor = open(path.c_str(), folder ? (O_RDONLY | O_DIRECTORY) : O_RDONLY);
    if (descriptor < 0 || fsync(descriptor) != 0) {
        int error = errno;
        if (descriptor >= 0) {
            close(descriptor);
        }
        Fail("cannot flush " + path + ": " + std::strerror(error));
    }
    close(descriptor);
}

void WriteJson(const std::string& path, const json& value) {
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << value.dump(2) << '\n';
        file.close();
        if (!file) {
            Fail("cannot write " + path);
        }
    }
    Sync(path, false);
}

json ReadJson(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    json value = json::parse(text.str(), nullptr, false);
    if (!file || value.is_discarded()) {
        Fail("the state file " + path + " is damaged; remove the state folder to start afresh");
    }
    return value;
}

// The number of a generation folder name ("gen-12" is 12), or 0.
unsigned long GenerationNumber(const std::string& name) {
    if (name.rfind("gen-", 0) != 0) {
        return 0;
    }
    char* end = nullptr;
    unsigned long number = std::strtoul(name.c_str() + 4, &end, 10);
    return *end == '\0' ? number : 0;
}

} // namespace

std::string StateFolder::DefaultPath() {
    const char* stateHome = std::getenv("XDG_STATE_HOME");
    if (stateHome != nullptr && stateHome[0] == '/') {
        return std::string(stateHome) + "/zvapi";
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        throw CommandError::BadInput("neither XDG_STATE_HOME nor HOME is set; give --state DIR");
    }
    return std::string(home) + "/.local/state/zvapi";
}

StateFolder::StateFolder(std::string path) : path_(std::move(path)) {
    std::error_code error;
    fs::create_directories(path_, error);
    if (error || !fs::is_directory(path_)) {
        throw CommandError::BadInput("cannot make the state folder " + path_);
    }
    lock_ = open((path_ + "/lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lock_ < 0 || flock(lock_, LOCK_EX) != 0) {
        throw CommandError::Failed("cannot lock the state folder " + path_ + ": " +
                                   std::strerror(errno));
    }
}

StateFolder::~StateFolder() {
    if (lock_ >= 0) {
        close(lock_); // releases the lock
    }
}

std::optional<StateFolder::Saved> StateFolder::Load() const {
    const std::string current = path_ + "/" + kCurrent;
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(current, error))) {
        return std::nullopt;
    }
    Saved saved;
    saved.machine = ReadJson(current + "/" + kMachineFile);
    saved.hardware = ReadJson(current + "/" + kHardwareFile);
    saved.registryFile = current + "/" + kRegistryFile;
    return saved;
}

std::string StateFolder::NewGeneration() {
    // Generations left behind by an interrupted save are removed; the one in force is kept.
    std::error_code error;
    const fs::path inForce = fs::read_symlink(path_ + "/" + kCurrent, error);
    unsigned long highest = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(path_)) {
        const std::string name = entry.path().filename().string();
        unsigned long number = GenerationNumber(name);
        highest = std::max(highest, number);
        if (number != 0 && name != inForce.filename().string()) {
            fs::remove_all(entry.path(), error);
        }
    }
    const std::string generation = path_ + "/gen-" + std::to_string(highest + 1);
    if (!fs::create_directory(generation, error)) {
        Fail("cannot make " + generation + (error ? ": " + error.message() : ""));
    }
    return generation;
}

void StateFolder::Commit(const std::string& generation, const json& machine, const json& hardware) {
    WriteJson(generation + "/" + kMachineFile, machine);
    WriteJson(generation + "/" + kHardwareFile, hardware);
    Sync(generation, true);
    // The new link is made beside the old one and renamed over it: one step for the reader.
    const std::string pending = path_ + "/" + kPending;
    const std::string current = path_ + "/" + kCurrent;
    std::error_code error;
    const fs::path previous = fs::read_symlink(current, error);
    fs::remove(pending, error);
    const std::string target = fs::path(generation).filename().string();
    if (symlink(target.c_str(), pending.c_str()) != 0 ||
        rename(pending.c_str(), current.c_str()) != 0) {
        Fail("cannot put the new state of " + path_ + " in force: " + std::strerror(errno));
    }
    Sync(path_, true);
    if (!previous.empty() && previous.filename() != target) {
        fs::remove_all(path_ + "/" + previous.filename().string(), error);
    }
}
