// The simulated machine behind the host platform layer. One machine is installed at a time; it
// owns every piece of simulated state, and the host platform calls reach it through Current().
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sim/debug_output.h"
#include "sim/file_faults.h"
#include "sim/virtual_clock.h"

namespace sim {

class RegistryStore;

// Platform line ids as the version query reports them.
constexpr uint32_t kPlatform9x = 1;
constexpr uint32_t kPlatformNt = 2;

struct PlatformVersion {
    uint32_t platformId = kPlatformNt;
    uint32_t major = 5;
    uint32_t minor = 0;
    uint32_t build = 2195;
    std::string servicePack;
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
    // The clock behind Sleep, timeGetTime and GetTickCount.
    VirtualClock& Clock() { return clock_; }
    // The texts written with OutputDebugStringA.
    DebugOutput& Debug() { return debug_; }

    const PlatformVersion& Version() const { return version_; }
    void SetVersion(const PlatformVersion& version) { version_ = version; }

    // Drive C: of the machine: a host folder made for this machine and removed with it.
    const std::string& DriveRoot() const { return driveRoot_; }
    // The Windows directory as the machine names it ("C:\WINDOWS"); it exists on the drive.
    std::string WindowsDirectory() const { return "C:\\WINDOWS"; }
    // The folder for temporary files ("C:\TEMP"); it exists on the drive.
    std::string TempDirectory() const { return "C:\\TEMP"; }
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
    PlatformVersion version_;
    std::string driveRoot_;
    FileFaults faults_;
    VirtualClock clock_;
    DebugOutput debug_;
};

} // namespace sim
