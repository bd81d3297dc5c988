#include "sim/length_tally.h"

#include <algorithm>

namespace sim {
namespace {

template <typename Count> Count* Place(Count* begin, Count* end, size_t length) {
    return std::lower_bound(begin, end, length, [](const Count& entry, size_t wanted) {
        return entry.length < wanted;
    });
}

} // namespace

void LengthTally::Add(size_t length) {
    Count* begin = spill_.empty() ? inline_ : spill_.data();
    Count* at = Place(begin, begin + size_, length);
    if (at != begin + size_ && at->length == length) {
        ++at->items;
        return;
    }
    size_t place = static_cast<size_t>(at - begin);
    if (spill_.empty() && size_ < kInline) {
        std::copy_backward(inline_ + place, inline_ + size_, inline_ + size_ + 1);
        inline_[place] = {length, 1};
    } else {
        if (spill_.empty()) {
            spill_.assign(inline_, inline_ + size_);
        }
        spill_.insert(spill_.begin() + static_cast<std::ptrdiff_t>(place), {length, 1});
    }
    ++size_;
}

void LengthTally::Remove(size_t length) {
    Count* begin = spill_.empty() ? inline_ : spill_.data();
    Count* at = Place(begin, begin + size_, length);
    if (at == begin + size_ || at->length != length || --at->items != 0) {
        return;
    }
    if (spill_.empty()) {
        std::copy(at + 1, inline_ + size_, at);
    } else {
        spill_.erase(spill_.begin() + (at - begin));
    }
    --size_;
}

void LengthTally::Clear() {
    size_ = 0;
    spill_.clear();
}

} // namespace sim
