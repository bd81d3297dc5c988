// How many items of each length a key holds, so that the longest is known at once and stays
// right when items go. Kept as a short sorted list of lengths: the lengths that occur among a
// key's names and values are few. The first two are kept in the object itself, so that most
// keys need no allocation for their tallies and a look at them reads no memory of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

class LengthTally {
public:
    void Add(size_t length);
    // Takes back one item of that length; a length never added is ignored.
    void Remove(size_t length);
    // The longest length held, or 0.
    size_t Longest() const { return size_ == 0 ? 0 : Entries()[size_ - 1].length; }
    void Clear();
    // Asks the processor for the list, for a caller that reads it soon.
    void Prefetch() const {
        if (!spill_.empty()) {
            __builtin_prefetch(spill_.data());
        }
    }

private:
    struct Count {
        size_t length = 0;
        size_t items = 0;
    };
    static constexpr size_t kInline = 2;

    // The list: in inline_ while spill_ is empty, else all of it in spill_.
    const Count* Entries() const { return spill_.empty() ? inline_ : spill_.data(); }

    Count inline_[kInline];
    size_t size_ = 0;
    std::vector<Count> spill_;
};

} // namespace sim
