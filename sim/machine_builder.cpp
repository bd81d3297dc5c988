#include "sim/machine_builder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "sim/registry_store.h"
#include "sim/service_table.h"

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
        throw std::invalid_argument("no such registry root in " + path);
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

MachineBuilder& MachineBuilder::SystemDirectory(const std::string& path) {
    machine_->SetSystemDirectory(path);
    return *this;
}

MachineBuilder& MachineBuilder::Pci(uint32_t vendorId, uint32_t deviceId) {
    std::vector<sim::PciDevice>& devices = machine_->PciHelper().Devices();
    sim::PciDevice device;
    device.vendorId = vendorId;
    device.deviceId = deviceId;
    device.slot = static_cast<uint32_t>(devices.size());
    devices.push_back(device);
    return *this;
}

MachineBuilder& MachineBuilder::PciHelper() {
    return File(machine_->PciHelperImage(), "simulated PCI helper driver");
}

MachineBuilder& MachineBuilder::ConfigManager() {
    Machine* machine = machine_.get();
    return Device(ConfigManagerHelper::kDeviceName, [machine](IoRequest& request) {
        return machine->ConfigManager().Answer(request);
    });
}

MachineBuilder& MachineBuilder::ConfigRecord(uint32_t value,
                                             const ConfigManagerHelper::Record& record) {
    machine_->ConfigManager().SetRecord(value, record);
    return *this;
}

MachineBuilder& MachineBuilder::Service(const ServiceConfig& config) {
    machine_->Services().Install(config);
    return *this;
}

MachineBuilder& MachineBuilder::FailServiceCall(ServiceCall call, uint32_t error, uint32_t after,
                                                uint32_t times) {
    machine_->Services().Fail(call, error, after, times);
    return *this;
}

MachineBuilder& MachineBuilder::VirtualMemoryLimit(uint64_t bytes) {
    machine_->SetVirtualMemoryLimit(bytes);
    return *this;
}

MachineBuilder& MachineBuilder::Display(const DisplayLayout& layout) {
    displays_.push_back(layout);
    return *this;
}

MachineBuilder& MachineBuilder::FamilyDisplay(std::initializer_list<uint32_t> units) {
    DisplayLayout layout;
    layout.units.clear();
    for (uint32_t unit : units) {
        switch (unit) {
        case kUnitMonitor:
            layout.units[unit] = DisplayLayout::MonitorUnit();
            break;
        case kUnitTv:
            layout.units[unit] = DisplayLayout::TvUnit();
            break;
        case kUnitFlatPanel:
            layout.units[unit] = DisplayLayout::FlatPanelUnit();
            break;
        default:
            throw std::invalid_argument("no such output unit: " + std::to_string(unit));
        }
    }
    return Display(layout);
}

MachineBuilder& MachineBuilder::ForeignDisplay() {
    DisplayLayout layout;
    layout.driver = DriverKind::Foreign;
    layout.description = "Another maker's display adapter";
    return Display(layout);
}

MachineBuilder& MachineBuilder::DriverlessDisplay() {
    DisplayLayout layout;
    layout.driver = DriverKind::None;
    layout.description.clear();
    return Display(layout);
}

MachineBuilder& MachineBuilder::FailEscape(int display, uint32_t function, uint32_t unit,
                                           uint32_t status) {
    if (display < 1 || display > static_cast<int>(displays_.size())) {
        throw std::invalid_argument("no display " + std::to_string(display) + " laid out yet");
    }
    escapeFaults_.push_back({display, function, unit, status});
    return *this;
}

MachineBuilder& MachineBuilder::Device(const std::string& name, IoHandler handler) {
    machine_->Devices().Register(name, std::move(handler));
    return *this;
}

Machine& MachineBuilder::Install() {
    for (DisplayLayout& layout : displays_) {
        machine_->Displays().Add(std::move(layout), machine_->Version(), machine_->Registry());
    }
    for (const EscapeFault& fault : escapeFaults_) {
        machine_->Displays()
            .Display(fault.display)
            ->FailEscape(fault.function, fault.unit, fault.status);
    }
    displays_.clear();
    escapeFaults_.clear();
    return Machine::Install(std::move(machine_));
}

} // namespace sim
