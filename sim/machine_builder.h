// Builds a simulated machine for a test or a tool and installs it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sim/machine.h"

namespace sim {

class MachineBuilder {
public:
    MachineBuilder();

    MachineBuilder& Version(const PlatformVersion& version);
    // The 9x line (4.10.1998, "Windows 98") and the NT line at a given version.
    MachineBuilder& Windows9x(uint32_t minor = 10, uint32_t build = 1998);
    MachineBuilder& WindowsNt(uint32_t major = 5, uint32_t minor = 0, uint32_t build = 2195);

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

    // Installs the machine and returns it; the builder is spent afterwards.
    Machine& Install();

private:
    std::unique_ptr<Machine> machine_;
};

} // namespace sim
