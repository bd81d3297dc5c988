#include "display/resolution_list.h"

#include <cstring>

namespace {

constexpr DWORD kEnd = 0;
// The conversion works on a copy of 19 characters and the terminator.
constexpr size_t kNameSize = 20;
constexpr char kHiddenName[] = "9999,9999";

} // namespace

int CResolutionList::Accept(LPCSTR name) {
    return std::strcmp(name, kHiddenName) != 0;
}

DWORD CResolutionList::First() {
    return Convert(CKeyLister::First());
}

DWORD CResolutionList::Next() {
    return Convert(CKeyLister::Next());
}

DWORD CResolutionList::Convert(LPCSTR name) {
    if (name == nullptr) {
        return kEnd;
    }
    // A longer name is no resolution: cut to fit, it would name another mode.
    char copy[kNameSize];
    size_t length = strnlen(name, kNameSize);
    if (length >= kNameSize) {
        return 0;
    }
    std::memcpy(copy, name, length + 1);
    char* comma = std::strchr(copy, ',');
    if (comma == nullptr || comma[1] == '\0') {
        return 0;
    }
    char* next = std::strchr(comma + 1, ',');
    if (next != nullptr) {
        *next = '\0';
    }
    *comma = '\0';
    DWORD width = LOWORD(LeadingNumber(copy));
    DWORD height = LOWORD(LeadingNumber(comma + 1));
    return width | (height << 16);
}
