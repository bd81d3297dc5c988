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

} // namespace

bool KeyChildren::SortedOrder::operator()(const std::shared_ptr<RegistryKey>& a,
                                          const std::shared_ptr<RegistryKey>& b) const {
    return CompareFolded(a->name, b->name) < 0;
}

size_t KeyChildren::FoldedHash::operator()(std::string_view name) const {
    // FNV-1a over the folded bytes.
    size_t hash = 1469598103934665603ULL;
    for (char c : name) {
        hash = (hash ^ Folded(c)) * 1099511628211ULL;
    }
    return hash;
}

bool KeyChildren::FoldedEqual::operator()(std::string_view a, std::string_view b) const {
    return a.size() == b.size() && CompareFolded(a, b) == 0;
}

std::shared_ptr<RegistryKey> KeyChildren::Find(std::string_view name) const {
    auto found = byName_.find(name);
    return found == byName_.end() ? nullptr : *found->second;
}

const std::shared_ptr<RegistryKey>& KeyChildren::At(size_t index) const {
    // Start from whichever known place is nearest: the front, the back or the cursor.
    size_t count = ordered_.size();
    Ordered::const_iterator from = ordered_.begin();
    size_t fromIndex = 0;
    if (count - 1 - index < index) {
        from = std::prev(ordered_.end());
        fromIndex = count - 1;
    }
    auto distance = [](size_t a, size_t b) { return a > b ? a - b : b - a; };
    if (cursorValid_ && distance(cursorIndex_, index) < distance(fromIndex, index)) {
        from = cursor_;
        fromIndex = cursorIndex_;
    }
    std::advance(from, static_cast<std::ptrdiff_t>(index) - static_cast<std::ptrdiff_t>(fromIndex));
    cursor_ = from;
    cursorIndex_ = index;
    cursorValid_ = true;
    return *from;
}

void KeyChildren::Insert(std::shared_ptr<RegistryKey> child) {
    size_t nameLength = child->name.size();
    size_t classLength = child->keyClass.size();
    auto [at, added] = ordered_.insert(std::move(child));
    if (!added) {
        return;
    }
    byName_.emplace(std::string_view((*at)->name), at);
    nameLengths_.Add(nameLength);
    classLengths_.Add(classLength);
    cursorValid_ = false;
}

bool KeyChildren::Erase(const RegistryKey& child) {
    auto found = byName_.find(child.name);
    if (found == byName_.end() || found->second->get() != &child) {
        return false;
    }
    Ordered::iterator at = found->second;
    byName_.erase(found);
    nameLengths_.Remove(child.name.size());
    classLengths_.Remove(child.keyClass.size());
    ordered_.erase(at);
    cursorValid_ = false;
    return true;
}

std::vector<std::shared_ptr<RegistryKey>> KeyChildren::TakeAll() {
    std::vector<std::shared_ptr<RegistryKey>> all;
    all.reserve(ordered_.size());
    byName_.clear();
    while (!ordered_.empty()) {
        all.push_back(std::move(ordered_.extract(ordered_.begin()).value()));
    }
    nameLengths_.Clear();
    classLengths_.Clear();
    cursorValid_ = false;
    return all;
}

void KeyChildren::ClassChanged(size_t oldLength, size_t newLength) {
    classLengths_.Remove(oldLength);
    classLengths_.Add(newLength);
}

} // namespace sim
