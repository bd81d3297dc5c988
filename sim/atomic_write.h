// Files read and written whole. A write replaces the file so that it is always either the old
// file or the new one: the contents
// go to a temporary file in the same folder, are flushed to the disk and then renamed over the
// old file. Temporary files that an earlier write left behind (it stopped dead part-way) are
// removed first. Faults of the simulated machine reach each step.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "sim/file_faults.h"

namespace sim {

// How a read or a write of a whole file went.
struct FileOutcome {
    bool ok = true;
    FileStep step = FileStep::Create; // where a failed read or write stopped
    int osError = 0;                  // errno of a failed host call, or 0
    uint32_t faultError = 0;          // the injected fault's error code, or 0
    bool crashed = false;             // an injected crash: the temporary file was left behind

    // "cannot write: No space left on device", "cannot read: injected fault 5" and the like.
    std::string Message() const;
};

// Reads a whole file into contents; on a failed open or read, or an injected read fault, contents
// is empty. faults may be null.
FileOutcome ReadWholeFile(const std::string& hostPath, std::string* contents,
                          const FileFaults* faults);

// faults may be null.
FileOutcome WriteAtomically(const std::string& hostPath, std::string_view contents,
                            const FileFaults* faults);

} // namespace sim
