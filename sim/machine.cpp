#include "sim/machine.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <strings.h>
#include <vector>

#include "sim/capture_devices.h"
#include "sim/registry_store.h"
#include "sim/service_table.h"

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

Machine::Machine()
    : registry_(std::make_unique<RegistryStore>()), capture_(std::make_unique<CaptureDevices>()),
      services_(std::make_unique<ServiceTable>()) {
    registry_->SetFileFaults(&faults_);
    std::string pattern = (std::filesystem::temp_directory_path() / "tzrsim-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::abort(); // no machine without a drive
    }
    driveRoot_ = pattern;
    std::filesystem::create_directories(std::filesystem::path(driveRoot_) / "WINDOWS");
    std::filesystem::create_directories(std::filesystem::path(driveRoot_) / "TEMP");
    std::filesystem::create_directories(std::filesystem::path(driveRoot_) / "WINDOWS" / "SYSTEM");
    std::filesystem::create_directories(std::filesystem::path(driveRoot_) / "WINDOWS" / "system32");
    // A service's image is a file on the machine's drive.
    services_->SetImageCheck([this](const std::string& image) {
        bool onDrive =
            (image.size() >= 2 && (image[0] == 'C' || image[0] == 'c') && image[1] == ':') ||
            (!image.empty() && image[0] == '\\');
        std::error_code error;
        return onDrive && std::filesystem::is_regular_file(HostPath(image.c_str()), error);
    });
    // The PCI helper's device is there while a kernel driver with its image runs.
    services_->SetStateObserver([this](const ServiceConfig& config, uint32_t state) {
        if (config.type != kServiceKernelDriver ||
            strcasecmp(config.imagePath.c_str(), PciHelperImage().c_str()) != 0) {
            return;
        }
        if (state == kStateRunning) {
            devices_.Register(PciHelperDriver::kDeviceName,
                              [this](IoRequest& request) { return pciHelper_.Answer(request); });
        } else {
            devices_.Remove(PciHelperDriver::kDeviceName);
        }
    });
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
    // Split at either separator; "." is dropped, ".." steps back but never above the root.
    std::vector<std::string> parts;
    std::string part;
    for (size_t i = 0; i <= rest.size(); ++i) {
        if (i == rest.size() || rest[i] == '\\' || rest[i] == '/') {
            if (part == "..") {
                if (!parts.empty()) {
                    parts.pop_back();
                }
            } else if (!part.empty() && part != ".") {
                parts.push_back(part);
            }
            part.clear();
        } else {
            part += rest[i];
        }
    }
    // Each name takes the spelling of an existing entry that matches it without regard to case;
    // below the first name that matches nothing, the names are kept as given.
    std::filesystem::path host(driveRoot_);
    bool resolving = true;
    for (const std::string& name : parts) {
        std::error_code error;
        if (resolving && !std::filesystem::exists(host / name, error)) {
            resolving = false;
            for (std::filesystem::directory_iterator entry(host, error);
                 !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
                std::string candidate = entry->path().filename().string();
                if (strcasecmp(candidate.c_str(), name.c_str()) == 0) {
                    host /= candidate;
                    resolving = true;
                    break;
                }
            }
            if (resolving) {
                continue;
            }
        }
        host /= name;
    }
    std::string result = host.string();
    if (parts.empty()) {
        result += '/';
    }
    return result;
}

std::string Machine::SystemDirectory() const {
    if (!systemDirectory_.empty()) {
        return systemDirectory_;
    }
    return version_.platformId == kPlatform9x ? "C:\\WINDOWS\\SYSTEM" : "C:\\WINDOWS\\system32";
}

void Machine::SetSystemDirectory(const std::string& path) {
    systemDirectory_ = path;
    std::filesystem::create_directories(HostPath(path.c_str()));
}

std::string Machine::PciHelperImage() const {
    return SystemDirectory() + "\\Drivers\\" + PciHelperDriver::kImageName;
}

void Machine::FailFileWrites(const std::string& path, uint32_t error) {
    faults_.Set(HostPath(path.c_str()), FileStep::Write, {FaultKind::Error, error});
}

uint32_t Machine::FileWriteFault(const std::string& hostPath) const {
    return faults_.At(hostPath, FileStep::Write).error;
}

void Machine::FailFileStep(const std::string& path, FileStep step, FileFault fault) {
    faults_.Set(HostPath(path.c_str()), step, fault);
}

} // namespace sim
