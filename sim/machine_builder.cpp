#include "sim/machine_builder.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "sim/capture_devices.h"
#include "sim/platform_errors.h"
#include "sim/registry_store.h"
#include "sim/service_table.h"

namespace sim {
namespace {

// The I/O control of the card's virtual device driver that answers the driver key path.
constexpr uint32_t kCardVxdDriverKey = 2;

} // namespace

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

MachineBuilder& MachineBuilder::PlatformClass(int code) {
    switch (code) {
    case 0:
        return Version({0, 3, 10, 0, ""});
    case 1000:
        return Windows9x(0, 950);
    case 1001:
        return Windows9x(0, 1111);
    case 1002:
        return Windows9x(10, 1998);
    case 2000:
        return WindowsNt(3, 51, 1057);
    case 2001:
        return Version({kPlatformNt, 4, 0, 1381, "Service Pack 6", 6, 0});
    case 2002:
        return WindowsNt(5, 0, 2195);
    case 2003:
        return WindowsNt(5, 1, 2600);
    default:
        throw std::invalid_argument("no platform class " + std::to_string(code));
    }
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

MachineBuilder& MachineBuilder::PnpHelper() {
    Machine* machine = machine_.get();
    return Device(ConfigManagerHelper::kDeviceName,
                  [machine](IoRequest& request) { return machine->PnpHelper().Answer(request); });
}

MachineBuilder& MachineBuilder::PnpRecord(uint32_t value,
                                          const ConfigManagerHelper::Record& record) {
    machine_->PnpHelper().SetRecord(value, record);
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

MachineBuilder& MachineBuilder::ConfigManager() {
    return Key("HKEY_DYN_DATA\\Config Manager\\Enum");
}

MachineBuilder& MachineBuilder::ConfigManagerEntry(const ConfigManagerDevice& device) {
    const std::string entry = "HKEY_DYN_DATA\\Config Manager\\Enum\\" + device.entry;
    Number(entry, "Problem", device.problem);
    String(entry, "HardWareKey", device.hardwareKey);
    const std::string hardware = "HKEY_LOCAL_MACHINE\\Enum\\" + device.hardwareKey;
    String(hardware, "Class", device.deviceClass);
    if (device.driverValue) {
        String(hardware, "Driver", device.driver);
    }
    if (device.deviceMfg) {
        String(hardware, "Mfg", *device.deviceMfg);
    }
    if (device.deviceDesc) {
        String(hardware, "DeviceDesc", *device.deviceDesc);
    }
    if (device.defaultKey) {
        const std::string defaults =
            "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\Class\\" + device.driver +
            "\\Default";
        Key(defaults);
        if (device.mfg) {
            String(defaults, "Mfg", *device.mfg);
        }
        if (device.cardvdd) {
            String(defaults, "cardvdd", *device.cardvdd);
        }
    }
    return *this;
}

void MachineBuilder::LayOutCardVxd(int display, const std::string& name) {
    DisplayDriver* driver = machine_->Displays().Display(display);
    if (driver == nullptr) {
        throw std::invalid_argument("no display " + std::to_string(display) +
                                    " for the card's VxD");
    }
    const std::string classes = "System\\CurrentControlSet\\Services\\Class\\";
    const std::string key = driver->DriverKey();
    if (key.compare(0, classes.size(), classes) != 0) {
        throw std::invalid_argument("the card's VxD serves a driver key below " + classes);
    }
    ConfigManagerDevice device;
    char entry[16];
    std::snprintf(entry, sizeof entry, "%04d", display);
    device.entry = entry;
    device.hardwareKey += "_" + std::to_string(display);
    device.driver = key.substr(classes.size());
    device.cardvdd = name;
    ConfigManagerEntry(device);
    // I/O control 2: the display driver's key path, NUL-terminated.
    Machine* machine = machine_.get();
    machine_->Devices().Register(name, [machine, display](IoRequest& request) -> uint32_t {
        if (request.code != kCardVxdDriverKey) {
            return error::kInvalidFunction;
        }
        DisplayDriver* served = machine->Displays().Display(display);
        const std::string& path = served->DriverKey();
        if (request.output == nullptr || request.outputSize < path.size() + 1) {
            return error::kInsufficientBuffer;
        }
        std::memcpy(request.output, path.c_str(), path.size() + 1);
        request.returned = static_cast<uint32_t>(path.size() + 1);
        return 0;
    });
}

MachineBuilder& MachineBuilder::CardVxd(int display, const std::string& name) {
    cardVxds_.emplace_back(display, name);
    return *this;
}

std::string MachineBuilder::CardListPath(const std::string& root) const {
    std::string base = root;
    if (base.empty()) {
        const PlatformVersion& version = machine_->Version();
        if (version.platformId == kPlatformNt && version.major >= 5 && version.minor != 0) {
            throw std::invalid_argument("the card list of NT " + std::to_string(version.major) +
                                        "." + std::to_string(version.minor) +
                                        " lies below the driver's own key: give the root");
        }
        base = version.platformId == kPlatformNt && version.major >= 4
                   ? "System\\CurrentControlSet\\Services\\lumora"
                   : "Software\\Lumora";
    }
    return "HKEY_LOCAL_MACHINE\\" + base + "\\CardEnum\\CardList";
}

MachineBuilder& MachineBuilder::CardList(const std::string& root) {
    return Key(CardListPath(root));
}

MachineBuilder& MachineBuilder::CardListEntry(const SupportedCard& card, const std::string& root) {
    const std::string entry = CardListPath(root) + "\\" + card.name;
    Key(entry);
    const std::pair<const char*, const std::optional<std::string>*> values[] = {
        {"VendorID", &card.vendorId},
        {"DeviceID", &card.deviceId},
        {"Mfg", &card.mfg},
        {"DeviceDesc", &card.deviceDesc}};
    for (const auto& [name, text] : values) {
        if (*text) {
            String(entry, name, **text);
        }
    }
    return *this;
}

MachineBuilder& MachineBuilder::NoDirectShow() {
    machine_->Capture().SetInstalled(false);
    return *this;
}

MachineBuilder& MachineBuilder::FilterCategory(const std::string& name, const std::string& id) {
    machine_->Capture().AddCategory(name, id);
    return *this;
}

MachineBuilder& MachineBuilder::CaptureDevice(const CaptureFilter& filter) {
    return Filter(CaptureDevices::kCaptureCategory, filter);
}

MachineBuilder& MachineBuilder::CrossbarDevice(const CaptureFilter& filter) {
    return Filter(CaptureDevices::kCrossbarCategory, filter);
}

MachineBuilder& MachineBuilder::Filter(const std::string& category, const CaptureFilter& filter) {
    machine_->Capture().AddFilter(category, filter);
    return *this;
}

MachineBuilder& MachineBuilder::FailCaptureCall(const std::string& name, CaptureCall call,
                                                int32_t result) {
    machine_->Capture().Fail(name, call, result);
    return *this;
}

MachineBuilder& MachineBuilder::Shell() {
    machine_->Shell().SetPresent(true);
    return *this;
}

MachineBuilder& MachineBuilder::DesktopIcon(const std::string& label, int32_t x, int32_t y) {
    Shell();
    machine_->Shell().AddIcon({label, x, y});
    return *this;
}

MachineBuilder& MachineBuilder::AutoArrange(bool on) {
    machine_->Shell().SetAutoArrange(on);
    return *this;
}

MachineBuilder& MachineBuilder::FailFileStep(const std::string& path, FileStep step,
                                             FileFault fault) {
    machine_->FailFileStep(path, step, fault);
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
    for (const auto& [display, name] : cardVxds_) {
        LayOutCardVxd(display, name);
    }
    displays_.clear();
    escapeFaults_.clear();
    cardVxds_.clear();
    return Machine::Install(std::move(machine_));
}

} // namespace sim
