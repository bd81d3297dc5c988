// The subkeys of a registry key: found by name through a hash table without regard to case,
// listed by index in case-insensitive sorted order. The sorted list is kept in blocks of a few
// hundred, so adding and removing take O(log N) comparisons and a short move within one block,
// and a walk by consecutive indexes (up or down) takes O(1) per step, as a cursor remembers the
// last place. The longest name and class of the subkeys are kept up to date.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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

    size_t size() const { return index_ ? index_->size : 0; }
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

    // Calls each(subkey) for every subkey in sorted order.
    template <typename Each> void ForEach(Each each) const {
        if (index_) {
            for (const Block& block : index_->blocks) {
                for (const std::shared_ptr<RegistryKey>& key : block.keys) {
                    each(key);
                }
            }
        }
    }

private:
    // An open-addressing table of the subkeys by folded name: one probe of a flat array finds
    // most names, where a chained table would follow two pointers first.
    class NameTable {
    public:
        const std::shared_ptr<RegistryKey>* Find(std::string_view name) const;
        void Insert(const std::shared_ptr<RegistryKey>& key);
        void Erase(std::string_view name);
        // Asks the processor for the slot where a search for that name starts.
        void Prefetch(std::string_view name) const;

    private:
        struct Slot {
            size_t hash = 0;
            std::shared_ptr<RegistryKey> key; // null: the slot is empty
        };
        size_t SlotOf(std::string_view name, size_t hash) const;
        void Grow();

        std::vector<Slot> slots_; // a power of two, at most three quarters used
        size_t used_ = 0;
    };
    // The first 16 bytes of a folded name, packed so that comparing the numbers compares the
    // bytes in order; names that fit need no look at the key itself to be placed.
    struct Prefix {
        uint64_t high = 0;
        uint64_t low = 0;
        size_t length = 0;
    };
    // A run of the sorted list with each name's prefix beside it, and a bound (folded): no name
    // of the block lies above it and every name of the next block does, so finding the block of
    // a name reads only the list of blocks.
    struct Block {
        std::vector<std::shared_ptr<RegistryKey>> keys; // never empty
        std::vector<Prefix> prefixes;                   // one for each key
        std::string lastFolded;                         // the bound: a last name it held
        Prefix lastPrefix;                              // and its prefix
    };
    // Made with the first subkey, so that a key without subkeys (most keys) carries one pointer.
    struct Index {
        std::vector<Block> blocks;
        size_t size = 0;
        NameTable byName;
        LengthTally nameLengths;
        LengthTally classLengths;
        // The block At() found last, the index of its first key and the place At() gave out
        // in it; a change resets it.
        size_t cursorBlock = 0;
        size_t cursorStart = 0;
        size_t cursorPlace = 0;
        bool cursorValid = false;
        // The index At() gave out last and the way the walk goes (towards index 0 or away
        // from it): a hint only, so a change keeps them, as a tree delete removes the key it
        // listed last and goes on to the one before.
        size_t lastListed = 0;
        bool listedAny = false;
        bool walkDown = false;
    };
    // The block a name belongs in (the first whose last name is not below it), and the place
    // in it.
    void Locate(std::string_view name, size_t* block, size_t* place) const;
    void Refold(Block& block);
    // Asks the processor for the records a walk from that place (down or up) reads next.
    void Prefetch(size_t block, size_t place, bool down) const;

    std::unique_ptr<Index> index_;
};

} // namespace sim
