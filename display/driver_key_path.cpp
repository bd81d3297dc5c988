#include "display/driver_key_path.h"

#include <cstring>

#include "foundation/platform_probes.h"

namespace {

// The prefix is plain ASCII, so a byte of a multibyte character never matches it.
char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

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
