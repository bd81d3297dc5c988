#include "platform/host/moniker_list.h"

#include "platform/host/device_moniker.h"

namespace host {

MonikerList::MonikerList(const Entries& entries, bool categories,
                         const std::shared_ptr<std::atomic<long>>& live)
    : ComObject(live), entries_(entries), categories_(categories) {}

HRESULT MonikerList::Create(const Entries& entries, bool categories,
                            const std::shared_ptr<std::atomic<long>>& live,
                            IEnumMoniker** enumerator) {
    return HandOut(new MonikerList(entries, categories, live), IID_IEnumMoniker,
                   reinterpret_cast<void**>(enumerator));
}

HRESULT MonikerList::Find(REFIID riid, void** object) {
    if (IsEqualIID(riid, IID_IEnumMoniker)) {
        *object = static_cast<IEnumMoniker*>(this);
    }
    return E_NOINTERFACE;
}

// S_OK when all `count` monikers were handed out, S_FALSE when the list ran out first.
HRESULT MonikerList::Next(ULONG count, IMoniker** monikers, ULONG* fetched) {
    if (monikers == nullptr) {
        return E_POINTER;
    }
    if (fetched == nullptr && count != 1) {
        return E_INVALIDARG; // only a single moniker may be asked for without a count
    }
    ULONG given = 0;
    while (given < count && position_ < entries_.size()) {
        monikers[given++] =
            DeviceMoniker::Create(entries_[position_++], categories_, LiveCounter());
    }
    if (fetched != nullptr) {
        *fetched = given;
    }
    return given == count ? S_OK : S_FALSE;
}

HRESULT MonikerList::Skip(ULONG count) {
    size_t left = entries_.size() - position_;
    if (count > left) {
        position_ = entries_.size();
        return S_FALSE;
    }
    position_ += count;
    return S_OK;
}

HRESULT MonikerList::Reset() {
    position_ = 0;
    return S_OK;
}

HRESULT MonikerList::Clone(IEnumMoniker** copy) {
    if (copy == nullptr) {
        return E_POINTER;
    }
    auto* clone = new MonikerList(entries_, categories_, LiveCounter());
    clone->position_ = position_;
    *copy = clone;
    return S_OK;
}

} // namespace host
