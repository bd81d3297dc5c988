// The subkeys of a registry key: found by name through a hash table without regard to case,
// listed by index in case-insensitive sorted order. Adding and removing take O(log N); a walk
// by consecutive indexes (up or down) takes O(1) per step, as a cursor remembers the last place.
// The longest name and class of the subkeys are kept up to date.
#pragma once

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "sim/length_tally.h"

namespace sim {

struct RegistryKey;

class KeyChildren {
public:
    KeyChildren() = default;
    KeyChildren(const KeyChildren&) = delete;
    KeyChildren& operator=(const KeyChildren&) = delete;

    size_t size() const { return index_ ? index_->ordered.size() : 0; }
    bool empty() const { return size() == 0; }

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

    size_t LongestName() const { return index_ ? index_->nameLengths.Longest() : 0; }
    size_t LongestClass() const { return index_ ? index_->classLengths.Longest() : 0; }

    // Sorted iteration.
    auto begin() const { return index_ ? index_->ordered.begin() : NoSubkeys().begin(); }
    auto end() const { return index_ ? index_->ordered.end() : NoSubkeys().end(); }

private:
    struct SortedOrder {
        using is_transparent = void;
        bool operator()(const std::shared_ptr<RegistryKey>& a,
                        const std::shared_ptr<RegistryKey>& b) const;
    };
    using Ordered = std::set<std::shared_ptr<RegistryKey>, SortedOrder>;
    // An open-addressing table of the subkeys by folded name: one probe of a flat array finds
    // most names, where a chained table would follow two pointers first.
    class NameTable {
    public:
        // The subkey's place in the ordered set, or null when there is none of that name.
        const Ordered::iterator* Find(std::string_view name) const;
        void Insert(Ordered::iterator at);
        void Erase(std::string_view name);
        void Clear();

    private:
        struct Slot {
            size_t hash = 0; // 0: empty; a name's hash always has its lowest bit set
            Ordered::iterator at{};
        };
        size_t SlotOf(std::string_view name, size_t hash) const;
        void Grow();

        std::vector<Slot> slots_; // a power of two, at most three quarters used
        size_t used_ = 0;
    };
    // Made with the first subkey, so that a key without subkeys (most keys) carries one pointer.
    struct Index {
        Ordered ordered;
        NameTable byName;
        LengthTally nameLengths;
        LengthTally classLengths;
        // The place At() found last; any change moves it back to the start.
        Ordered::const_iterator cursor{};
        size_t cursorIndex = 0;
        bool cursorValid = false;
    };
    static const Ordered& NoSubkeys();

    std::unique_ptr<Index> index_;
};

} // namespace sim
