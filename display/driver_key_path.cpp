#include "display/driver_key_path.h"

#include <cstring>

#include "foundation/platform_probes.h"

namespace {

// The prefix is plain ASCII, so a byte of a multibyte character never matches it.
char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

void MakeLocalMachineRelative(LPSTR path, WORD platformClass) {
    static const char kPrefix[] = "\\Registry\\Machine\\";
    constexpr size_t kLength = sizeof kPrefix - 1;
    if (platformClass != kOsNt4 || std::strlen(path) < kLength) {
        return;
    }
    for (size_t i = 0; i < kLength; ++i) {
        if (AsciiUpper(path[i]) != AsciiUpper(kPrefix[i])) {
            return;
        }
    }
    std::memmove(path, path + kLength, std::strlen(path + kLength) + 1);
}

} // namespace

bool CopyDriverKeyPath(const IdentityRecord& identity, LPSTR buffer, DWORD capacity,
                       WORD platformClass) {
    const size_t length = strnlen(identity.driverKeyPath, sizeof identity.driverKeyPath);
    if (length == sizeof identity.driverKeyPath || length >= capacity) {
        return false;
    }
    std::memcpy(buffer, identity.driverKeyPath, length + 1);
    MakeLocalMachineRelative(buffer, platformClass);
    return true;
}
