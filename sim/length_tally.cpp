#include "sim/length_tally.h"

namespace sim {

void LengthTally::Add(size_t length) {
    ++counts_[length];
}

void LengthTally::Remove(size_t length) {
    auto found = counts_.find(length);
    if (found != counts_.end() && --found->second == 0) {
        counts_.erase(found);
    }
}

} // namespace sim
