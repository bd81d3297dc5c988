// The simulated machine behind the host platform layer. One machine is installed at a time; it
// owns every piece of simulated state, and the host platform calls reach it through Current().
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sim/config_manager_helper.h"
#include "sim/debug_output.h"
#include "sim/device_table.h"
#include "sim/display_set.h"
#include "sim/pci_helper_driver.h"
#include "sim/desktop_shell.h"
#include "sim/file_faults.h"
#include "sim/virtual_clock.h"

namespace sim {

class CaptureDevices;
class RegistryStore;
class ServiceTable;

// Platform line ids as the version query reports them.
constexpr uint32_t kPlatform9x = 1;
constexpr uint32_t kPlatformNt = 2;

struct PlatformVersion {
    uint32_t platformId = kPlatformNt;
    uint32_t major = 5;
    uint32_t minor = 0;
    uint32_t build = 2195;
    std::string servicePack;
    // Fields of the extended version record (NT line).
    uint32_t servicePackMajor = 0;
    uint32_t servicePackMinor = 0;
    uint32_t productType = 1; // workstation
};

class Machine {
public:
    Machine();
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // The installed machine; a default one is installed on first use.
    static Machine& Current();
    // Replaces the installed machine (and everything it simulates) with this one.
    static Machine& Install(std::unique_ptr<Machine> machine);

    RegistryStore& Registry() { return *registry_; }
    // DirectShow's filter categories and the capture drivers' filters.
    CaptureDevices& Capture() { return *capture_; }
    // The service control manager's table.
    ServiceTable& Services() { return *services_; }
    // The PCI helper driver of the NT line and the machine's PCI devices it lists.
    PciHelperDriver& PciHelper() { return pciHelper_; }
    // The configuration-manager helper of the 9x line.
    ConfigManagerHelper& PnpHelper() { return pnpHelper_; }
    // The clock behind Sleep, timeGetTime and GetTickCount.
    VirtualClock& Clock() { return clock_; }
    // The texts written with OutputDebugStringA.
    DebugOutput& Debug() { return debug_; }
    // The displays and their drivers.
    DisplaySet& Displays() { return displays_; }
    // The devices that CreateFileA opens by "\\.\NAME".
    DeviceTable& Devices() { return devices_; }
    // The shell desktop and its icons. The platform layer holds it by a shared reference while
    // the shell's windows run, so they never outlive what they show.
    DesktopShell& Shell() { return *shell_; }
    std::shared_ptr<DesktopShell> SharedShell() const { return shell_; }

    const PlatformVersion& Version() const { return version_; }
    void SetVersion(const PlatformVersion& version) { version_ = version; }

    // Drive C: of the machine: a host folder made for this machine and removed with it.
    const std::string& DriveRoot() const { return driveRoot_; }
    // The Windows directory as the machine names it ("C:\WINDOWS"); it exists on the drive.
    std::string WindowsDirectory() const { return "C:\\WINDOWS"; }
    // The folder for temporary files ("C:\TEMP"); it exists on the drive.
    std::string TempDirectory() const { return "C:\\TEMP"; }
    // The system directory: "C:\WINDOWS\SYSTEM" on the 9x line, "C:\WINDOWS\system32" on the
    // NT line, unless one is set; it exists on the drive.
    std::string SystemDirectory() const;
    void SetSystemDirectory(const std::string& path);
    // The image of the PCI helper driver: "%SystemDir%\Drivers\tzrpci.sys".
    std::string PciHelperImage() const;

    // The largest block VirtualAlloc grants at once (no limit unless set).
    uint64_t VirtualMemoryLimit() const { return virtualMemoryLimit_; }
    void SetVirtualMemoryLimit(uint64_t bytes) { virtualMemoryLimit_ = bytes; }
    // The host path of a path in the machine's terms: "C:\..." (or "\...") lies on the machine's
    // drive; any other path is a host path and is taken as it is. On the drive, names are matched
    // without regard to case as the platform's file system does, "." and ".." are resolved and a
    // path never leaves the drive.
    std::string HostPath(const char* machinePath) const;

    // Fault injection: every write to the file (WriteFile on a handle opened on it, a profile
    // write, a registry save) fails with the given error code and leaves the file as it was.
    void FailFileWrites(const std::string& path, uint32_t error);
    // The error a write to the file at this host path fails with, or 0.
    uint32_t FileWriteFault(const std::string& hostPath) const;
    // Fault injection at one step of reading or replacing the file (by its machine path).
    void FailFileStep(const std::string& path, FileStep step, FileFault fault);
    // Every file fault, by host path; the registry store's saves and the profile calls see them.
    FileFaults& Faults() { return faults_; }

private:
    std::unique_ptr<RegistryStore> registry_;
    std::unique_ptr<CaptureDevices> capture_;
    std::unique_ptr<ServiceTable> services_;
    PciHelperDriver pciHelper_;
    ConfigManagerHelper pnpHelper_;
    std::string systemDirectory_; // empty: the platform line's own
    uint64_t virtualMemoryLimit_ = UINT64_MAX;
    PlatformVersion version_;
    std::string driveRoot_;
    FileFaults faults_;
    VirtualClock clock_;
    DebugOutput debug_;
    DisplaySet displays_;
    DeviceTable devices_;
    std::shared_ptr<DesktopShell> shell_ = std::make_shared<DesktopShell>();
};

} // namespace sim
