// How many items of each length a key holds, so that the longest is known at once and stays
// right when items go. Kept as a short sorted list of lengths: the lengths that occur among a
// key's names and values are few.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace sim {

class LengthTally {
public:
    void Add(size_t length);
    // Takes back one item of that length; a length never added is ignored.
    void Remove(size_t length);
    // The longest length held, or 0.
    size_t Longest() const { return counts_.empty() ? 0 : counts_.back().first; }
    void Clear() { counts_.clear(); }
    // Asks the processor for the list, for a caller that reads it soon.
    void Prefetch() const {
        if (!counts_.empty()) {
            __builtin_prefetch(counts_.data());
        }
    }

private:
    std::vector<std::pair<size_t, size_t>> counts_; // (length, items), by length
};

} // namespace sim
