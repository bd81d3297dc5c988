#include "sim/atomic_write.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace sim {
namespace {

constexpr const char* kTemporaryMark = ".tmp-";
constexpr size_t kUniqueLength = 6; // the XXXXXX of mkstemp

std::string TemporaryPrefix(const std::filesystem::path& target) {
    return "." + target.filename().string() + kTemporaryMark;
}

const char* StepName(FileStep step) {
    switch (step) {
    case FileStep::Read:
        return "cannot read";
    case FileStep::Create:
        return "cannot create a temporary file";
    case FileStep::Write:
        return "cannot write";
    case FileStep::Flush:
        return "cannot flush to the disk";
    case FileStep::Rename:
        return "cannot replace the file";
    }
    return "cannot write";
}

// The temporary files a write of hostPath makes; a write removes any it finds.
bool IsTemporaryOf(const std::string& hostPath, const std::string& candidateName) {
    std::string prefix = TemporaryPrefix(std::filesystem::path(hostPath));
    return candidateName.size() == prefix.size() + kUniqueLength &&
           candidateName.compare(0, prefix.size(), prefix) == 0;
}

void RemoveStaleTemporaries(const std::filesystem::path& folder, const std::string& hostPath) {
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error);
         !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        std::string name = entry->path().filename().string();
        if (IsTemporaryOf(hostPath, name)) {
            ::unlink(entry->path().c_str());
        }
    }
}

// Writes all of text, going on after interrupted or partial writes; false with errno set.
bool WriteAll(int fd, std::string_view text) {
    for (size_t written = 0; written < text.size();) {
        ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                errno = EIO;
            }
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

std::string FileOutcome::Message() const {
    if (ok) {
        return "";
    }
    std::string reason = StepName(step);
    if (crashed) {
        return reason + ": the writer stopped";
    }
    if (faultError) {
        return reason + ": injected fault " + std::to_string(faultError);
    }
    return reason + ": " + std::strerror(osError);
}

FileOutcome ReadWholeFile(const std::string& hostPath, std::string* contents,
                          const FileFaults* faults) {
    contents->clear();
    FileOutcome outcome;
    outcome.step = FileStep::Read;
    if (faults) {
        if (FileFault fault = faults->At(hostPath, FileStep::Read); fault.Active()) {
            outcome.ok = false;
            outcome.faultError = fault.error;
            return outcome;
        }
    }
    int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        outcome.ok = false;
        outcome.osError = errno;
        return outcome;
    }
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            outcome.ok = false;
            outcome.osError = errno;
            ::close(fd);
            contents->clear();
            return outcome;
        }
        if (got == 0) {
            break;
        }
        contents->append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return outcome;
}

FileOutcome WriteAtomically(const std::string& hostPath, std::string_view contents,
                            const FileFaults* faults) {
    FileOutcome outcome;
    auto faultAt = [&](FileStep step) { return faults ? faults->At(hostPath, step) : FileFault{}; };
    auto failed = [&](FileStep step, int osError, uint32_t faultError, bool crashed) {
        outcome.ok = false;
        outcome.step = step;
        outcome.osError = osError;
        outcome.faultError = faultError;
        outcome.crashed = crashed;
        return outcome;
    };

    std::filesystem::path target(hostPath);
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    RemoveStaleTemporaries(folder, hostPath);

    FileFault fault = faultAt(FileStep::Create);
    if (fault.Active() && fault.kind != FaultKind::Crash) {
        return failed(FileStep::Create, 0, fault.error, false);
    }
    std::string temporary =
        (folder / (TemporaryPrefix(target) + std::string(kUniqueLength, 'X'))).string();
    int fd = mkstemp(temporary.data());
    if (fd < 0) {
        return failed(FileStep::Create, errno, 0, false);
    }
    // A dead writer leaves its temporary file as it stands; the next write removes it.
    auto crash = [&](FileStep step) {
        ::close(fd);
        return failed(step, 0, faultAt(step).error, true);
    };
    auto abandon = [&](FileStep step, int osError, uint32_t faultError) {
        if (fd >= 0) {
            ::close(fd);
        }
        ::unlink(temporary.c_str());
        return failed(step, osError, faultError, false);
    };
    if (fault.Active()) {
        return crash(FileStep::Create);
    }
    if (fchmod(fd, 0644) != 0) {
        return abandon(FileStep::Create, errno, 0);
    }

    fault = faultAt(FileStep::Write);
    if (fault.Active()) {
        // A short write or a crash part-way leaves the first half of the text behind.
        if (fault.kind != FaultKind::Error) {
            WriteAll(fd, contents.substr(0, contents.size() / 2));
        }
        if (fault.kind == FaultKind::Crash) {
            return crash(FileStep::Write);
        }
        return abandon(FileStep::Write, 0, fault.error);
    }
    if (!WriteAll(fd, contents)) {
        return abandon(FileStep::Write, errno, 0);
    }

    fault = faultAt(FileStep::Flush);
    if (fault.Active() && fault.kind == FaultKind::Crash) {
        return crash(FileStep::Flush);
    }
    if (fault.Active()) {
        return abandon(FileStep::Flush, 0, fault.error);
    }
    if (fsync(fd) != 0) {
        return abandon(FileStep::Flush, errno, 0);
    }
    int closing = fd;
    fd = -1;
    if (::close(closing) != 0) {
        return abandon(FileStep::Flush, errno, 0);
    }

    fault = faultAt(FileStep::Rename);
    if (fault.Active() && fault.kind == FaultKind::Crash) {
        return failed(FileStep::Rename, 0, fault.error, true);
    }
    if (fault.Active()) {
        return abandon(FileStep::Rename, 0, fault.error);
    }
    if (std::rename(temporary.c_str(), hostPath.c_str()) != 0) {
        return abandon(FileStep::Rename, errno, 0);
    }
    // Make the rename itself durable; the new file is in place whatever this answers.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        ::close(dir);
    }
    return outcome;
}

} // namespace sim
