// An enumeration of device monikers over a snapshot of a category's filters, with its own
// position.
#pragma once

#include <memory>
#include <vector>

#include "platform/host/com_object.h"
#include "sim/capture_filter.h"

namespace host {

class MonikerList final : public ComObject<MonikerList, IEnumMoniker> {
public:
    using Entries = std::vector<std::shared_ptr<sim::CaptureFilter>>;

    // `categories` when the entries are filter categories rather than filters.
    static HRESULT Create(const Entries& entries, bool categories,
                          const std::shared_ptr<std::atomic<long>>& live,
                          IEnumMoniker** enumerator);

    HRESULT STDMETHODCALLTYPE Next(ULONG count, IMoniker** monikers, ULONG* fetched) override;
    HRESULT STDMETHODCALLTYPE Skip(ULONG count) override;
    HRESULT STDMETHODCALLTYPE Reset() override;
    HRESULT STDMETHODCALLTYPE Clone(IEnumMoniker** copy) override;

    HRESULT Find(REFIID riid, void** object);

private:
    MonikerList(const Entries& entries, bool categories,
                const std::shared_ptr<std::atomic<long>>& live);
    friend ComObject;

    Entries entries_;
    bool categories_;
    size_t position_ = 0;
};

} // namespace host
