// The property bag of a filter or category: "FriendlyName" and "CLSID" as BSTR texts, read
// only.
#pragma once

#include <memory>

#include "platform/host/com_object.h"
#include "sim/capture_filter.h"

namespace host {

class PropertyBag final : public ComObject<PropertyBag, IPropertyBag> {
public:
    static HRESULT Create(const std::shared_ptr<sim::CaptureFilter>& entry,
                          const std::shared_ptr<std::atomic<long>>& live, REFIID riid,
                          void** object);

    HRESULT STDMETHODCALLTYPE Read(LPCOLESTR name, VARIANT* value, IErrorLog* log) override;
    HRESULT STDMETHODCALLTYPE Write(LPCOLESTR name, VARIANT* value) override;

    HRESULT Find(REFIID riid, void** object);

private:
    PropertyBag(const std::shared_ptr<sim::CaptureFilter>& entry,
                const std::shared_ptr<std::atomic<long>>& live);
    friend ComObject;

    std::shared_ptr<sim::CaptureFilter> entry_;
};

} // namespace host
