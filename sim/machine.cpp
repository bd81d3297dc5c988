#include "sim/machine.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "sim/registry_store.h"

namespace sim {
namespace {

std::unique_ptr<Machine>& Installed() {
    static std::unique_ptr<Machine> machine;
    return machine;
}

std::mutex& InstallLock() {
    static std::mutex lock;
    return lock;
}

} // namespace

Machine::Machine() : registry_(std::make_unique<RegistryStore>()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "tzrsim-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::abort(); // no machine without a drive
    }
    driveRoot_ = pattern;
    std::filesystem::create_directories(std::filesystem::path(driveRoot_) / "WINDOWS");
}

Machine::~Machine() {
    std::error_code ignored;
    std::filesystem::remove_all(driveRoot_, ignored);
}

Machine& Machine::Current() {
    std::lock_guard<std::mutex> hold(InstallLock());
    if (!Installed()) {
        Installed() = std::make_unique<Machine>();
    }
    return *Installed();
}

Machine& Machine::Install(std::unique_ptr<Machine> machine) {
    std::lock_guard<std::mutex> hold(InstallLock());
    Installed() = std::move(machine);
    return *Installed();
}

std::string Machine::HostPath(const char* machinePath) const {
    std::string path = machinePath ? machinePath : "";
    std::string rest;
    if (path.size() >= 2 && (path[0] == 'C' || path[0] == 'c') && path[1] == ':') {
        rest = path.substr(2);
    } else if (!path.empty() && path[0] == '\\') {
        rest = path;
    } else {
        return path;
    }
    for (char& c : rest) {
        if (c == '\\') {
            c = '/';
        }
    }
    if (!rest.empty() && rest[0] != '/') {
        rest.insert(rest.begin(), '/');
    }
    return driveRoot_ + rest;
}

} // namespace sim
