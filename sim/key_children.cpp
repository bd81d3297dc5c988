#include "sim/key_children.h"

#include <algorithm>

#include "sim/no_case.h"
#include "sim/registry_store.h"

namespace sim {
namespace {

// A block is split in two when it reaches this size.
constexpr size_t kBlockLimit = 128;

size_t FoldedHash(std::string_view name) {
    // FNV-1a over the folded bytes. Its low bits, which pick the slot, depend only on the low
    // bits of the bytes; the final mix brings the high bits down, so that names that differ in
    // one character spread over the whole table.
    uint64_t hash = 1469598103934665603ULL;
    for (char c : name) {
        hash = (hash ^ FoldedCase(c)) * 1099511628211ULL;
    }
    hash ^= hash >> 32;
    hash *= 0xd6e8feb86659fd93ULL;
    hash ^= hash >> 32;
    return static_cast<size_t>(hash);
}

} // namespace

namespace {

// The prefix of a name, folded and packed big-endian.
template <typename Prefix> Prefix PrefixOf(std::string_view name) {
    Prefix prefix;
    prefix.length = name.size();
    for (size_t i = 0; i < 16; ++i) {
        uint64_t byte = i < name.size() ? FoldedCase(name[i]) : 0;
        uint64_t& word = i < 8 ? prefix.high : prefix.low;
        word = word << 8 | byte;
    }
    return prefix;
}

// Orders a held name against a name by their prefixes, looking at the held name itself (taken by
// reference, so that it is read only then) when the prefixes cannot tell (names have no zero
// bytes, so padding sorts first).
template <typename Prefix>
int ComparePrefixed(const Prefix& held, const std::string& heldName, const Prefix& wanted,
                    std::string_view name) {
    if (held.high != wanted.high) {
        return held.high < wanted.high ? -1 : 1;
    }
    if (held.low != wanted.low) {
        return held.low < wanted.low ? -1 : 1;
    }
    if (held.length <= 16 && wanted.length <= 16) {
        return held.length == wanted.length ? 0 : (held.length < wanted.length ? -1 : 1);
    }
    return CompareNoCase(heldName, name);
}

} // namespace

// ---- the name table ---------------------------------------------------------------------

size_t KeyChildren::NameTable::SlotOf(std::string_view name, size_t hash) const {
    size_t mask = slots_.size() - 1;
    size_t at = hash & mask;
    while (slots_[at].key && (slots_[at].hash != hash || !SameNoCase(slots_[at].key->name, name))) {
        at = (at + 1) & mask;
    }
    return at;
}

const std::shared_ptr<RegistryKey>* KeyChildren::NameTable::Find(std::string_view name) const {
    if (slots_.empty()) {
        return nullptr;
    }
    const Slot& slot = slots_[SlotOf(name, FoldedHash(name))];
    return slot.key ? &slot.key : nullptr;
}

void KeyChildren::NameTable::Prefetch(std::string_view name) const {
    if (!slots_.empty()) {
        // The probe run goes on past the first slot; an erase reads it up to its end.
        size_t at = FoldedHash(name) & (slots_.size() - 1);
        for (size_t step = 0; step < 8 && at + step < slots_.size(); step += 2) {
            __builtin_prefetch(&slots_[at + step]);
        }
    }
}

void KeyChildren::NameTable::Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_ = std::vector<Slot>(old.empty() ? 8 : old.size() * 2);
    size_t mask = slots_.size() - 1;
    for (Slot& slot : old) {
        if (slot.key) {
            size_t at = slot.hash & mask;
            while (slots_[at].key) {
                at = (at + 1) & mask;
            }
            slots_[at] = std::move(slot);
        }
    }
}

void KeyChildren::NameTable::Insert(const std::shared_ptr<RegistryKey>& key) {
    if ((used_ + 1) * 4 > slots_.size() * 3) {
        Grow();
    }
    size_t hash = FoldedHash(key->name);
    slots_[SlotOf(key->name, hash)] = {hash, key};
    ++used_;
}

void KeyChildren::NameTable::Erase(std::string_view name) {
    if (slots_.empty()) {
        return;
    }
    size_t mask = slots_.size() - 1;
    size_t hole = SlotOf(name, FoldedHash(name));
    if (!slots_[hole].key) {
        return;
    }
    // Moves later entries of the probe run back into the hole, so that no search stops early.
    for (size_t next = (hole + 1) & mask; slots_[next].key; next = (next + 1) & mask) {
        size_t home = slots_[next].hash & mask;
        bool staysPut =
            hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
        if (!staysPut) {
            slots_[hole] = std::move(slots_[next]);
            hole = next;
        }
    }
    slots_[hole] = Slot{};
    --used_;
}

// ---- the subkeys ------------------------------------------------------------------------

void KeyChildren::Refold(Block& block) {
    const std::string& last = block.keys.back()->name;
    block.lastFolded.resize(last.size());
    std::transform(last.begin(), last.end(), block.lastFolded.begin(),
                   [](char c) { return static_cast<char>(FoldedCase(c)); });
    block.lastPrefix = block.prefixes.back();
}

void KeyChildren::Locate(std::string_view name, size_t* block, size_t* place) const {
    const std::vector<Block>& blocks = index_->blocks;
    const Prefix wanted = PrefixOf<Prefix>(name);
    auto found = std::partition_point(blocks.begin(), blocks.end(), [&](const Block& b) {
        return ComparePrefixed(b.lastPrefix, b.lastFolded, wanted, name) < 0;
    });
    if (found == blocks.end()) {
        *block = blocks.size() - 1; // past every name: the end of the last block
        *place = blocks.back().keys.size();
        return;
    }
    *block = static_cast<size_t>(found - blocks.begin());
    size_t low = 0;
    size_t high = found->keys.size();
    while (low < high) {
        size_t middle = low + (high - low) / 2;
        if (ComparePrefixed(found->prefixes[middle], found->keys[middle]->name, wanted, name) < 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    *place = low;
}

std::shared_ptr<RegistryKey> KeyChildren::Find(std::string_view name) const {
    if (!index_) {
        return nullptr;
    }
    // A key opened right after it was listed (a walk, a tree delete) is the one At() gave out;
    // its record is at hand already, where the name table's slot would be one more cache miss.
    const Index& in = *index_;
    if (in.cursorValid) {
        const std::shared_ptr<RegistryKey>& listed = in.blocks[in.cursorBlock].keys[in.cursorPlace];
        if (SameNoCase(listed->name, name)) {
            return listed;
        }
    }
    const std::shared_ptr<RegistryKey>* key = in.byName.Find(name);
    return key ? *key : nullptr;
}

void KeyChildren::Prefetch(size_t block, size_t place, bool down) const {
    const std::vector<Block>& blocks = index_->blocks;
    // The key `step` places on in the walk's direction, or null past either end.
    auto ahead = [&](size_t step) -> const RegistryKey* {
        size_t b = block;
        size_t p = place;
        for (; step > 0; --step) {
            if (down) {
                if (p == 0) {
                    if (b == 0) {
                        return nullptr;
                    }
                    p = blocks[--b].keys.size();
                }
                --p;
            } else if (++p == blocks[b].keys.size()) {
                if (++b == blocks.size()) {
                    return nullptr;
                }
                p = 0;
            }
        }
        return blocks[b].keys[p].get();
    };
    // Records lie in the order they were made, not in sorted order, so in a large key each one
    // a walk reaches is a miss to memory. The record two steps on is fetched now (with the
    // reference counts just before it), and the value list of the next one, whose record this
    // call fetched one step ago.
    if (const RegistryKey* further = ahead(2)) {
        uintptr_t record = reinterpret_cast<uintptr_t>(further) - 16;
        for (size_t offset = 0; offset < sizeof(RegistryKey) + 16; offset += 64) {
            __builtin_prefetch(reinterpret_cast<const void*>(record + offset));
        }
    }
    if (const RegistryKey* next = ahead(1)) {
        if (!next->values.empty()) {
            __builtin_prefetch(next->values.data());
        }
        next->valueNameLengths.Prefetch();
        next->valueDataSizes.Prefetch();
        // A tree delete takes the next key out of the name table.
        index_->byName.Prefetch(next->name);
    }
    // The value list of this key was asked for a step ago; its data is what a read copies.
    const RegistryKey& here = *blocks[block].keys[place];
    if (!here.values.empty() && !here.values.front().data.empty()) {
        __builtin_prefetch(here.values.front().data.data());
    }
}

const std::shared_ptr<RegistryKey>& KeyChildren::At(size_t index) const {
    Index& in = *index_;
    const std::vector<Block>& blocks = in.blocks;
    if (in.listedAny && index != in.lastListed) {
        in.walkDown = index < in.lastListed;
    }
    in.lastListed = index;
    in.listedAny = true;
    // From the cursor's block, from the front or from the back, whichever is nearest.
    size_t block = in.cursorBlock;
    size_t start = in.cursorStart;
    if (index < start / 2) {
        block = 0;
        start = 0;
    } else if (index >= start + (in.size - start) / 2 + blocks[block].keys.size()) {
        block = blocks.size() - 1;
        start = in.size - blocks[block].keys.size();
    }
    while (index < start) {
        start -= blocks[--block].keys.size();
    }
    while (index >= start + blocks[block].keys.size()) {
        start += blocks[block++].keys.size();
    }
    in.cursorBlock = block;
    in.cursorStart = start;
    in.cursorPlace = index - start;
    in.cursorValid = true;
    Prefetch(block, index - start, in.walkDown);
    return blocks[block].keys[index - start];
}

void KeyChildren::Insert(std::shared_ptr<RegistryKey> child) {
    if (!index_) {
        index_ = std::make_unique<Index>();
    }
    if (index_->byName.Find(child->name)) {
        return;
    }
    Index& in = *index_;
    size_t block = 0;
    size_t place = 0;
    if (in.blocks.empty()) {
        in.blocks.emplace_back();
    } else {
        Locate(child->name, &block, &place);
    }
    in.byName.Insert(child);
    in.nameLengths.Add(child->name.size());
    in.classLengths.Add(child->keyClass.size());
    Block& into = in.blocks[block];
    into.prefixes.insert(into.prefixes.begin() + static_cast<std::ptrdiff_t>(place),
                         PrefixOf<Prefix>(child->name));
    into.keys.insert(into.keys.begin() + static_cast<std::ptrdiff_t>(place), std::move(child));
    if (place + 1 == into.keys.size()) {
        Refold(into);
    }
    if (into.keys.size() >= kBlockLimit) {
        Block upper;
        auto half = into.keys.begin() + static_cast<std::ptrdiff_t>(into.keys.size() / 2);
        upper.keys.assign(std::make_move_iterator(half), std::make_move_iterator(into.keys.end()));
        into.keys.erase(half, into.keys.end());
        auto halfPrefix =
            into.prefixes.begin() + static_cast<std::ptrdiff_t>(into.prefixes.size() / 2);
        upper.prefixes.assign(halfPrefix, into.prefixes.end());
        into.prefixes.erase(halfPrefix, into.prefixes.end());
        upper.lastFolded = std::move(into.lastFolded);
        upper.lastPrefix = into.lastPrefix;
        Refold(into);
        in.blocks.insert(in.blocks.begin() + static_cast<std::ptrdiff_t>(block) + 1,
                         std::move(upper));
    }
    ++in.size;
    in.cursorBlock = 0;
    in.cursorStart = 0;
    in.cursorValid = false;
}

bool KeyChildren::Erase(const RegistryKey& child) {
    const std::shared_ptr<RegistryKey>* found = index_ ? index_->byName.Find(child.name) : nullptr;
    if (found == nullptr || found->get() != &child) {
        return false;
    }
    Index& in = *index_;
    size_t block = in.cursorBlock;
    size_t place = in.cursorPlace;
    // A key removed right after it was listed (as a tree delete does) is where At() found it.
    if (!in.cursorValid || in.blocks[block].keys[place].get() != &child) {
        Locate(child.name, &block, &place);
    }
    Block& from = in.blocks[block];
    std::shared_ptr<RegistryKey> keep = std::move(from.keys[place]); // lives until the end
    from.keys.erase(from.keys.begin() + static_cast<std::ptrdiff_t>(place));
    from.prefixes.erase(from.prefixes.begin() + static_cast<std::ptrdiff_t>(place));
    // A block's last name stays as its bound when its last key goes: every name of the block
    // is still below it and every name of the next block above it, so it still parts them.
    if (from.keys.empty()) {
        in.blocks.erase(in.blocks.begin() + static_cast<std::ptrdiff_t>(block));
    }
    in.byName.Erase(child.name);
    in.nameLengths.Remove(child.name.size());
    in.classLengths.Remove(child.keyClass.size());
    --in.size;
    in.cursorBlock = 0;
    in.cursorStart = 0;
    in.cursorValid = false;
    return true;
}

std::vector<std::shared_ptr<RegistryKey>> KeyChildren::TakeAll() {
    std::vector<std::shared_ptr<RegistryKey>> all;
    if (!index_) {
        return all;
    }
    all.reserve(index_->size);
    for (Block& block : index_->blocks) {
        for (std::shared_ptr<RegistryKey>& key : block.keys) {
            all.push_back(std::move(key));
        }
    }
    index_.reset();
    return all;
}

void KeyChildren::ClassChanged(size_t oldLength, size_t newLength) {
    if (index_) {
        index_->classLengths.Remove(oldLength);
        index_->classLengths.Add(newLength);
    }
}

} // namespace sim
