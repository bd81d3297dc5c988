#include "sim/key_children.h"

#include <algorithm>
#include <iterator>

#include "sim/registry_store.h"

namespace sim {
namespace {

// Names fold as the store compares them: ASCII letters without regard to case, other bytes as
// they are (unsigned).
unsigned char Folded(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

int CompareFolded(std::string_view a, std::string_view b) {
    size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i) {
        unsigned char x = Folded(a[i]);
        unsigned char y = Folded(b[i]);
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool SameFolded(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareFolded(a, b) == 0;
}

size_t FoldedHash(std::string_view name) {
    // FNV-1a over the folded bytes; the lowest bit set marks a used slot.
    size_t hash = 1469598103934665603ULL;
    for (char c : name) {
        hash = (hash ^ Folded(c)) * 1099511628211ULL;
    }
    return hash | 1;
}

} // namespace

bool KeyChildren::SortedOrder::operator()(const std::shared_ptr<RegistryKey>& a,
                                          const std::shared_ptr<RegistryKey>& b) const {
    return CompareFolded(a->name, b->name) < 0;
}

// ---- the name table ---------------------------------------------------------------------

size_t KeyChildren::NameTable::SlotOf(std::string_view name, size_t hash) const {
    size_t mask = slots_.size() - 1;
    size_t at = hash & mask;
    while (slots_[at].hash != 0 &&
           (slots_[at].hash != hash || !SameFolded((*slots_[at].at)->name, name))) {
        at = (at + 1) & mask;
    }
    return at;
}

const KeyChildren::Ordered::iterator* KeyChildren::NameTable::Find(std::string_view name) const {
    if (slots_.empty()) {
        return nullptr;
    }
    const Slot& slot = slots_[SlotOf(name, FoldedHash(name))];
    return slot.hash ? &slot.at : nullptr;
}

void KeyChildren::NameTable::Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 8 : old.size() * 2, Slot{});
    size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
        if (slot.hash) {
            size_t at = slot.hash & mask;
            while (slots_[at].hash) {
                at = (at + 1) & mask;
            }
            slots_[at] = slot;
        }
    }
}

void KeyChildren::NameTable::Insert(Ordered::iterator at) {
    if ((used_ + 1) * 4 > slots_.size() * 3) {
        Grow();
    }
    std::string_view name = (*at)->name;
    size_t hash = FoldedHash(name);
    slots_[SlotOf(name, hash)] = {hash, at};
    ++used_;
}

void KeyChildren::NameTable::Erase(std::string_view name) {
    if (slots_.empty()) {
        return;
    }
    size_t mask = slots_.size() - 1;
    size_t hole = SlotOf(name, FoldedHash(name));
    if (!slots_[hole].hash) {
        return;
    }
    // Moves later entries of the probe run back into the hole, so that no search stops early.
    for (size_t next = (hole + 1) & mask; slots_[next].hash; next = (next + 1) & mask) {
        size_t home = slots_[next].hash & mask;
        bool staysPut = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
        if (!staysPut) {
            slots_[hole] = slots_[next];
            hole = next;
        }
    }
    slots_[hole] = Slot{};
    --used_;
}

void KeyChildren::NameTable::Clear() {
    slots_.clear();
    used_ = 0;
}

// ---- the subkeys ------------------------------------------------------------------------

const KeyChildren::Ordered& KeyChildren::NoSubkeys() {
    static const Ordered none;
    return none;
}

std::shared_ptr<RegistryKey> KeyChildren::Find(std::string_view name) const {
    const Ordered::iterator* at = index_ ? index_->byName.Find(name) : nullptr;
    return at ? **at : nullptr;
}

const std::shared_ptr<RegistryKey>& KeyChildren::At(size_t index) const {
    // Start from whichever known place is nearest: the front, the back or the cursor.
    Index& in = *index_;
    size_t count = in.ordered.size();
    Ordered::const_iterator from = in.ordered.begin();
    size_t fromIndex = 0;
    if (count - 1 - index < index) {
        from = std::prev(in.ordered.end());
        fromIndex = count - 1;
    }
    auto distance = [](size_t a, size_t b) { return a > b ? a - b : b - a; };
    if (in.cursorValid && distance(in.cursorIndex, index) < distance(fromIndex, index)) {
        from = in.cursor;
        fromIndex = in.cursorIndex;
    }
    std::advance(from, static_cast<std::ptrdiff_t>(index) - static_cast<std::ptrdiff_t>(fromIndex));
    in.cursor = from;
    in.cursorIndex = index;
    in.cursorValid = true;
    return *from;
}

void KeyChildren::Insert(std::shared_ptr<RegistryKey> child) {
    if (!index_) {
        index_ = std::make_unique<Index>();
    }
    size_t nameLength = child->name.size();
    size_t classLength = child->keyClass.size();
    auto [at, added] = index_->ordered.insert(std::move(child));
    if (!added) {
        return;
    }
    index_->byName.Insert(at);
    index_->nameLengths.Add(nameLength);
    index_->classLengths.Add(classLength);
    index_->cursorValid = false;
}

bool KeyChildren::Erase(const RegistryKey& child) {
    const Ordered::iterator* found = index_ ? index_->byName.Find(child.name) : nullptr;
    if (found == nullptr || (*found)->get() != &child) {
        return false;
    }
    Ordered::iterator at = *found;
    index_->byName.Erase(child.name);
    index_->nameLengths.Remove(child.name.size());
    index_->classLengths.Remove(child.keyClass.size());
    index_->ordered.erase(at);
    index_->cursorValid = false;
    return true;
}

std::vector<std::shared_ptr<RegistryKey>> KeyChildren::TakeAll() {
    std::vector<std::shared_ptr<RegistryKey>> all;
    if (!index_) {
        return all;
    }
    all.reserve(index_->ordered.size());
    index_->byName.Clear();
    while (!index_->ordered.empty()) {
        all.push_back(std::move(index_->ordered.extract(index_->ordered.begin()).value()));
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
