// The subkeys of a registry key: found by name through a hash index without regard to case,
// listed by index in case-insensitive sorted order. Adding and removing take O(log N); a walk
// by consecutive indexes (up or down) takes O(1) per step, as a cursor remembers the last place.
// The longest name and class of the subkeys are kept up to date.
#pragma once

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "sim/length_tally.h"

namespace sim {

struct RegistryKey;

class KeyChildren {
public:
    KeyChildren() = default;
    KeyChildren(const KeyChildren&) = delete;
    KeyChildren& operator=(const KeyChildren&) = delete;

    size_t size() const { return ordered_.size(); }
    bool empty() const { return ordered_.empty(); }

    // The subkey of that name, or null.
    std::shared_ptr<RegistryKey> Find(std::string_view name) const;
    // The subkey at a place in sorted order; index must be below size().
    const std::shared_ptr<RegistryKey>& At(size_t index) const;
    // Adds a subkey whose name is not taken yet.
    void Insert(std::shared_ptr<RegistryKey> child);
    // Removes a subkey; false when it is not one of these.
    bool Erase(const RegistryKey& child);
    // Hands over every subkey, in sorted order, and empties the set.
    std::vector<std::shared_ptr<RegistryKey>> TakeAll();
    // Records that a subkey's class changes (its length counts for LongestClass).
    void ClassChanged(size_t oldLength, size_t newLength);

    size_t LongestName() const { return nameLengths_.Longest(); }
    size_t LongestClass() const { return classLengths_.Longest(); }

    // Sorted iteration.
    auto begin() const { return ordered_.begin(); }
    auto end() const { return ordered_.end(); }

private:
    struct SortedOrder {
        using is_transparent = void;
        bool operator()(const std::shared_ptr<RegistryKey>& a,
                        const std::shared_ptr<RegistryKey>& b) const;
    };
    struct FoldedHash {
        size_t operator()(std::string_view name) const;
    };
    struct FoldedEqual {
        bool operator()(std::string_view a, std::string_view b) const;
    };
    using Ordered = std::set<std::shared_ptr<RegistryKey>, SortedOrder>;

    Ordered ordered_;
    // By name; the view points into the subkey's own name, which never changes.
    std::unordered_map<std::string_view, Ordered::iterator, FoldedHash, FoldedEqual> byName_;
    LengthTally nameLengths_;
    LengthTally classLengths_;
    // The place At() found last; any change moves it back to the start.
    mutable Ordered::const_iterator cursor_{};
    mutable size_t cursorIndex_ = 0;
    mutable bool cursorValid_ = false;
};

} // namespace sim
