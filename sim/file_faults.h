// Faults of the simulated machine's files, by host path and by step of a file write, so that a
// test can make any one step of a write fail, stop short or stop the writer dead.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace sim {

// The steps of reading or writing a file whole.
enum class FileStep { Read, Create, Write, Flush, Rename };

enum class FaultKind {
    Error,      // the step fails with the error code and does nothing
    ShortWrite, // the step does part of its work, then fails with the error code
    Crash,      // the writer stops dead at this step: nothing after it runs, nothing is cleaned up
};

struct FileFault {
    FaultKind kind = FaultKind::Error;
    uint32_t error = 0; // the platform's error code the step fails with; 0 is no fault
    bool Active() const { return error != 0; }
};

class FileFaults {
public:
    void Set(const std::string& hostPath, FileStep step, FileFault fault);
    // Every fault of the file goes.
    void Clear(const std::string& hostPath);
    // The fault of that step, or an inactive one.
    FileFault At(const std::string& hostPath, FileStep step) const;

private:
    std::map<std::pair<std::string, FileStep>, FileFault> faults_; // by lower-cased host path
};

} // namespace sim
