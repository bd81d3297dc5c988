// Builds a simulated machine for a test or a tool and installs it.
#pragma once

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/capture_filter.h"
#include "sim/machine.h"
#include "sim/service_table.h"

namespace sim {

// One device as the 9x configuration manager lists it (see MachineBuilder::ConfigManagerEntry).
struct ConfigManagerDevice {
    std::string entry = "0001";
    uint32_t problem = 0;
    std::string hardwareKey = "PCI\\VEN_1A5E&DEV_0107\\000800";
    std::string deviceClass = "Display";
    std::string driver = "Display\\0000";
    bool defaultKey = true;
    std::optional<std::string> mfg = "Zorvane";
    std::optional<std::string> cardvdd = "ZVMINI.VXD";
    // The device-tree key's own "Mfg" and "DeviceDesc" where given, and whether it has "Driver".
    std::optional<std::string> deviceMfg;
    std::optional<std::string> deviceDesc;
    bool driverValue = true;
};

// One card of the driver's card list (see MachineBuilder::CardListEntry); an id left out is
// missing from the entry.
struct SupportedCard {
    std::string name = "Alpha";
    std::optional<std::string> vendorId = "1A5E";
    std::optional<std::string> deviceId = "0107";
    std::optional<std::string> mfg;
    std::optional<std::string> deviceDesc;
};

class MachineBuilder {
public:
    MachineBuilder();

    MachineBuilder& Version(const PlatformVersion& version);
    // The 9x line (4.10.1998, "Windows 98") and the NT line at a given version.
    MachineBuilder& Windows9x(uint32_t minor = 10, uint32_t build = 1998);
    MachineBuilder& WindowsNt(uint32_t major = 5, uint32_t minor = 0, uint32_t build = 2195);
    // A platform release of each platform class: 0 (the 16-bit host's 32-bit extension, 3.10),
    // 1000 (9x 4.0.950), 1001 (9x 4.0.1111), 1002 (9x 4.10.1998), 2000 (NT 3.51.1057),
    // 2001 (NT 4.0.1381, Service Pack 6), 2002 (NT 5.0.2195) and 2003 (NT 5.1.2600, which the
    // basic classification also counts as 2002).
    MachineBuilder& PlatformClass(int code);

    // Registry content, by full key path ("HKEY_LOCAL_MACHINE\Software\X").
    MachineBuilder& Key(const std::string& path);
    MachineBuilder& String(const std::string& path, const std::string& name,
                           const std::string& text);
    MachineBuilder& Number(const std::string& path, const std::string& name, uint32_t number);
    MachineBuilder& RegText(const std::string& regedit4);

    // A file on the machine's drive, by its machine path ("C:\WINDOWS\x.ini").
    MachineBuilder& File(const std::string& path, const std::string& content);
    // Every write to that file fails with the error code (Machine::FailFileWrites).
    MachineBuilder& FailFileWrites(const std::string& path, uint32_t error);
    // One step of reading or replacing that file fails (Machine::FailFileStep).
    MachineBuilder& FailFileStep(const std::string& path, FileStep step, FileFault fault);

    // The system directory (Machine::SystemDirectory); the PCI helper goes into the
    // system directory as it stands, so lay out the version and this first.
    MachineBuilder& SystemDirectory(const std::string& path);
    // A PCI device of the machine, at the next slot of bus 0.
    MachineBuilder& Pci(uint32_t vendorId, uint32_t deviceId);
    // The PCI helper driver: its image "%SystemDir%\Drivers\tzrpci.sys" is on the drive, so a
    // kernel-driver service with that image starts and "\\.\TZRPCI0" then lists the devices.
    MachineBuilder& PciHelper();
    // The configuration-manager helper ("\\.\tzrpnp.vxd"), and the record it answers for a
    // value.
    MachineBuilder& PnpHelper();
    MachineBuilder& PnpRecord(uint32_t value, const ConfigManagerHelper::Record& record);
    // An installed service, stopped.
    MachineBuilder& Service(const ServiceConfig& config);
    // A fault on a service call (ServiceTable::Fail).
    MachineBuilder& FailServiceCall(ServiceCall call, uint32_t error, uint32_t after = 0,
                                    uint32_t times = 1);
    // The largest block VirtualAlloc grants.
    MachineBuilder& VirtualMemoryLimit(uint64_t bytes);

    // Displays, numbered from 1 in the order laid out. The driver's registry data (driver key,
    // "DriverDesc", "Modes" and "DDRawModes" from its mode list) is written at Install, for the
    // platform version given by then. Without any, the machine has one display with no driver.
    MachineBuilder& Display(const DisplayLayout& layout = {});
    // Shorthands: a display with a family driver whose units are the given ones (kUnitMonitor,
    // kUnitTv, kUnitFlatPanel, with their default layouts); a display whose driver is foreign;
    // a display without a driver.
    MachineBuilder& FamilyDisplay(std::initializer_list<uint32_t> units = {kUnitMonitor});
    MachineBuilder& ForeignDisplay();
    MachineBuilder& DriverlessDisplay();
    // Fault injection on display n (1 for the first, laid out before): the driver answers every
    // request of the function, for the unit or kAnyUnit, with the status.
    MachineBuilder& FailEscape(int display, uint32_t function, uint32_t unit = kAnyUnit,
                               uint32_t status = kStatusInjected);

    // A device opened by CreateFileA("\\.\NAME") that answers DeviceIoControl with the handler.
    MachineBuilder& Device(const std::string& name, IoHandler handler);

    // The 9x configuration manager's view of one device: HKEY_DYN_DATA\Config Manager\Enum\<entry>
    // with "Problem" and "HardWareKey"; HKEY_LOCAL_MACHINE\Enum\<hardware key> with "Class",
    // "Driver" (unless driverValue is false) and "Mfg" and "DeviceDesc" where given; and, unless
    // defaultKey is false, the driver's
    // HKEY_LOCAL_MACHINE\System\CurrentControlSet\Services\Class\<driver>\Default with "Mfg"
    // and "cardvdd" where given. ConfigManager() alone makes the Enum key without entries.
    MachineBuilder& ConfigManager();
    MachineBuilder& ConfigManagerEntry(const ConfigManagerDevice& device);
    // The card's virtual device driver for display n on the 9x line: a configuration-manager
    // entry for the display adapter whose driver is display n's driver key (below
    // "...\Services\Class"), with "Mfg" "Zorvane" and "cardvdd" the name, and the device "\\.\name"
    // that answers I/O control 2 with display n's driver key path. Laid out at Install.
    MachineBuilder& CardVxd(int display = 1, const std::string& name = "ZVMINI.VXD");

    // The card list below the driver settings root, HKEY_LOCAL_MACHINE\<root>\CardEnum\CardList,
    // for the platform version laid out so far. The root is
    // "System\CurrentControlSet\Services\lumora" on NT 4 and NT 5.0 and "Software\Lumora" on the
    // other platform classes; on the later NT releases it is the driver's own key, given as root.
    // CardList() makes the list's key without entries.
    MachineBuilder& CardList(const std::string& root = "");
    MachineBuilder& CardListEntry(const SupportedCard& card, const std::string& root = "");

    // DirectShow: a machine without it, a filter category, filters in the streaming capture
    // and crossbar categories (or any category by name), and a call made to fail
    // (CaptureDevices::Fail).
    MachineBuilder& NoDirectShow();
    MachineBuilder& FilterCategory(const std::string& name, const std::string& id);
    MachineBuilder& CaptureDevice(const CaptureFilter& filter);
    MachineBuilder& CrossbarDevice(const CaptureFilter& filter);
    MachineBuilder& Filter(const std::string& category, const CaptureFilter& filter);
    MachineBuilder& FailCaptureCall(const std::string& name, CaptureCall call, int32_t result);
    // The shell desktop: a shell that runs with no icons yet; an icon (which implies the
    // shell), appended in list order; whether the desktop list view starts auto-arranged.
    MachineBuilder& Shell();
    MachineBuilder& DesktopIcon(const std::string& label, int32_t x, int32_t y);
    MachineBuilder& AutoArrange(bool on);

    // Installs the machine and returns it; the builder is spent afterwards.
    Machine& Install();

private:
    std::string CardListPath(const std::string& root) const;
    void LayOutCardVxd(int display, const std::string& name);

    struct EscapeFault {
        int display;
        uint32_t function, unit, status;
    };
    std::unique_ptr<Machine> machine_;
    std::vector<DisplayLayout> displays_;
    std::vector<EscapeFault> escapeFaults_;
    std::vector<std::pair<int, std::string>> cardVxds_;
};

} // namespace sim
