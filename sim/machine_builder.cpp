#include "sim/machine_builder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "sim/registry_store.h"

namespace sim {

MachineBuilder::MachineBuilder() : machine_(std::make_unique<Machine>()) {}

MachineBuilder& MachineBuilder::Version(const PlatformVersion& version) {
    machine_->SetVersion(version);
    return *this;
}

MachineBuilder& MachineBuilder::Windows9x(uint32_t minor, uint32_t build) {
    return Version({kPlatform9x, 4, minor, build, ""});
}

MachineBuilder& MachineBuilder::WindowsNt(uint32_t major, uint32_t minor, uint32_t build) {
    return Version({kPlatformNt, major, minor, build, ""});
}

MachineBuilder& MachineBuilder::Key(const std::string& path) {
    if (!machine_->Registry().Create(path)) {
        throw std::invalid_argument("no such registry root, or past the limits: " + path);
    }
    return *this;
}

MachineBuilder& MachineBuilder::String(const std::string& path, const std::string& name,
                                       const std::string& text) {
    Key(path);
    machine_->Registry().SetString(path, name, text);
    return *this;
}

MachineBuilder& MachineBuilder::Number(const std::string& path, const std::string& name,
                                       uint32_t number) {
    Key(path);
    machine_->Registry().SetNumber(path, name, number);
    return *this;
}

MachineBuilder& MachineBuilder::RegText(const std::string& regedit4) {
    std::string error;
    if (!machine_->Registry().ImportText(regedit4, &error)) {
        throw std::invalid_argument("registry text refused: " + error);
    }
    return *this;
}

MachineBuilder& MachineBuilder::File(const std::string& path, const std::string& content) {
    std::filesystem::path host = machine_->HostPath(path.c_str());
    std::filesystem::create_directories(host.parent_path());
    std::ofstream out(host, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out) {
        throw std::runtime_error("cannot write " + host.string());
    }
    return *this;
}

MachineBuilder& MachineBuilder::FailFileWrites(const std::string& path, uint32_t error) {
    machine_->FailFileWrites(path, error);
    return *this;
}

MachineBuilder& MachineBuilder::FailFileStep(const std::string& path, FileStep step,
                                             FileFault fault) {
    machine_->FailFileStep(path, step, fault);
    return *this;
}

Machine& MachineBuilder::Install() { return Machine::Install(std::move(machine_)); }

} // namespace sim
