// The one rule by which the simulated machine compares names without regard to case (registry
// keys and values, services, devices, capture categories): ASCII letters fold to lower case,
// every other byte compares as it is (unsigned), as the platform's registry does for these names.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace sim {

inline unsigned char FoldedCase(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

// Below 0, 0 or above 0 as a sorts before, with or after b.
inline int CompareNoCase(std::string_view a, std::string_view b) {
    size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        unsigned char x = FoldedCase(a[i]);
        unsigned char y = FoldedCase(b[i]);
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

inline bool SameNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

// Orders a map by names compared without regard to case.
struct NoCaseLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        return CompareNoCase(a, b) < 0;
    }
};

} // namespace sim
