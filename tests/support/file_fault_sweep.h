// The single faults a whole-file write can meet: each step of the write failing, stopping
// short or stopping the writer dead. Host only.
#pragma once

#include <string>
#include <vector>

#include "sim/file_faults.h"

struct FileFaultCase {
    sim::FileStep step;
    sim::FaultKind kind;
    std::string Name() const {
        static const char* const kSteps[] = {"read", "create", "write", "flush", "rename"};
        static const char* const kKinds[] = {"error", "short write", "crash"};
        return std::string(kSteps[static_cast<int>(step)]) + " " +
               kKinds[static_cast<int>(kind)];
    }
};

// Every write step with every kind of fault.
inline std::vector<FileFaultCase> EveryWriteFault() {
    std::vector<FileFaultCase> cases;
    for (sim::FileStep step : {sim::FileStep::Create, sim::FileStep::Write, sim::FileStep::Flush,
                               sim::FileStep::Rename}) {
        for (sim::FaultKind kind :
             {sim::FaultKind::Error, sim::FaultKind::ShortWrite, sim::FaultKind::Crash}) {
            cases.push_back({step, kind});
        }
    }
    return cases;
}
