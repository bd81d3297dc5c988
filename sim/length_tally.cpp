#include "sim/length_tally.h"

#include <algorithm>

namespace sim {
namespace {

auto Place(std::vector<std::pair<size_t, size_t>>& counts, size_t length) {
    return std::lower_bound(counts.begin(), counts.end(), length,
                            [](const auto& entry, size_t wanted) { return entry.first < wanted; });
}

} // namespace

void LengthTally::Add(size_t length) {
    auto at = Place(counts_, length);
    if (at != counts_.end() && at->first == length) {
        ++at->second;
    } else {
        counts_.insert(at, {length, 1});
    }
}

void LengthTally::Remove(size_t length) {
    auto at = Place(counts_, length);
    if (at != counts_.end() && at->first == length && --at->second == 0) {
        counts_.erase(at);
    }
}

} // namespace sim
