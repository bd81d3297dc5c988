// Host profile-file calls. A bare file name means a file in the machine's Windows directory;
// the file is read and written whole at each call, so there is no cache to flush. A write
// replaces the file atomically, so any failure leaves the old file whole.
#include "platform/host/kernel.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/host/file_object.h"
#include "platform/host/immortal.h"
#include "platform/host/profile_text.h"
#include "sim/atomic_write.h"
#include "sim/machine.h"

namespace {

struct ProfileFiles {
    std::mutex lock; // one profile call at a time reads and rewrites a file
};

std::mutex& ProfileLock() {
    return host::Immortal<ProfileFiles>().lock;
}

std::string ProfileHostPath(LPCSTR fileName) {
    std::string name = fileName != nullptr ? fileName : "win.ini";
    sim::Machine& machine = sim::Machine::Current();
    if (name.find_first_of("\\/:") == std::string::npos) {
        name = machine.WindowsDirectory() + "\\" + name;
    }
    return machine.HostPath(name.c_str());
}

// The platform's error code of a failed read or write, or 0.
DWORD ErrorOf(const sim::FileOutcome& outcome, const std::string& hostPath) {
    if (outcome.ok) {
        return 0;
    }
    return outcome.faultError ? outcome.faultError
           : outcome.osError  ? host::FileObject::ErrorFromErrno(outcome.osError, hostPath)
                              : ERROR_WRITE_FAULT;
}

// Reads the whole file; 0 or the platform's error code (an injected read fault counts).
DWORD ReadWhole(const std::string& hostPath, std::string* text) {
    return ErrorOf(sim::ReadWholeFile(hostPath, text, &sim::Machine::Current().Faults()), hostPath);
}

DWORD CopyText(const std::string& text, LPSTR buffer, DWORD size) {
    size_t length = std::min<size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<DWORD>(length);
}

// A list of names, each ended by a zero and the whole by a second one. When it does not fit,
// the last name that fits in part is cut and followed by two zeros, and the result is size - 2.
DWORD CopyList(const std::vector<std::string>& names, LPSTR buffer, DWORD size) {
    std::string list;
    for (const std::string& name : names) {
        list += name;
        list += '\0';
    }
    if (list.size() + 1 <= size) {
        std::memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = '\0';
        return static_cast<DWORD>(list.size());
    }
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    std::memcpy(buffer, list.data(), size - 2);
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

std::string TrimmedDefault(LPCSTR fallback) {
    std::string text = fallback != nullptr ? fallback : "";
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.pop_back();
    }
    return text;
}

} // namespace

DWORD WINAPI GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR fallback, LPSTR buffer,
                                      DWORD size, LPCSTR fileName) {
    if (buffer == nullptr || size == 0) {
        return 0;
    }
    std::lock_guard<std::mutex> hold(ProfileLock());
    std::string text;
    DWORD error = ReadWhole(ProfileHostPath(fileName), &text);
    if (error != 0) {
        SetLastError(error);
    }
    host::ProfileText profile(text);
    if (section == nullptr) {
        return CopyList(profile.SectionNames(), buffer, size);
    }
    if (key == nullptr) {
        if (!profile.HasSection(section)) {
            return CopyText(TrimmedDefault(fallback), buffer, size);
        }
        return CopyList(profile.KeyNames(section), buffer, size);
    }
    std::string value;
    if (!profile.Find(section, key, &value)) {
        value = TrimmedDefault(fallback);
    }
    return CopyText(value, buffer, size);
}

BOOL WINAPI WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR text, LPCSTR fileName) {
    if (section == nullptr) {
        if (key == nullptr && text == nullptr) {
            return TRUE; // a request to flush the cache; writes here are never held back
        }
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> hold(ProfileLock());
    std::string hostPath = ProfileHostPath(fileName);
    std::string content;
    // A file that is not there starts empty; one that cannot be read is left alone, since
    // writing it anew would lose what it holds.
    DWORD readError = ReadWhole(hostPath, &content);
    if (readError != 0 && readError != ERROR_FILE_NOT_FOUND && readError != ERROR_PATH_NOT_FOUND) {
        SetLastError(readError);
        return FALSE;
    }
    host::ProfileText profile(content);
    bool changed = true;
    if (key == nullptr) {
        changed = profile.RemoveSection(section);
    } else if (text == nullptr) {
        changed = profile.RemoveKey(section, key);
    } else {
        profile.Set(section, key, text);
    }
    if (!changed) {
        return TRUE; // nothing to remove: the file stays as it is (or absent)
    }
    DWORD writeError =
        ErrorOf(sim::WriteAtomically(hostPath, profile.Text(), &sim::Machine::Current().Faults()),
                hostPath);
    if (writeError != 0) {
        SetLastError(writeError);
        return FALSE;
    }
    return TRUE;
}
