#include "platform/host/device_moniker.h"

#include "platform/host/dshow.h"
#include "platform/host/filter_object.h"
#include "platform/host/property_bag.h"

namespace host {

DeviceMoniker::DeviceMoniker(const std::shared_ptr<sim::CaptureFilter>& entry, bool category,
                             const std::shared_ptr<std::atomic<long>>& live)
    : ComObject(live), entry_(entry), category_(category) {}

IMoniker* DeviceMoniker::Create(const std::shared_ptr<sim::CaptureFilter>& entry, bool category,
                                const std::shared_ptr<std::atomic<long>>& live) {
    return new DeviceMoniker(entry, category, live);
}

HRESULT DeviceMoniker::Find(REFIID riid, void** object) {
    if (IsEqualIID(riid, IID_IMoniker) || IsEqualIID(riid, IID_IPersistStream) ||
        IsEqualIID(riid, IID_IPersist)) {
        *object = static_cast<IMoniker*>(this);
    }
    return E_NOINTERFACE;
}

HRESULT DeviceMoniker::BindToObject(IBindCtx* /*context*/, IMoniker* /*left*/, REFIID riid,
                                    void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    // A category's class is no filter: nothing is registered to make it.
    if (category_) {
        return REGDB_E_CLASSNOTREG;
    }
    bool propertySet = IsEqualIID(riid, IID_IKsPropertySet);
    if (int32_t fault = entry_->Fault(propertySet ? sim::CaptureCall::kBindToPropertySet
                                                  : sim::CaptureCall::kBindToFilter)) {
        return fault;
    }
    return FilterObject::Create(entry_, LiveCounter(), riid, object);
}

HRESULT DeviceMoniker::BindToStorage(IBindCtx* /*context*/, IMoniker* /*left*/, REFIID riid,
                                     void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    if (int32_t fault = entry_->Fault(sim::CaptureCall::kBindToStorage)) {
        return fault;
    }
    return PropertyBag::Create(entry_, LiveCounter(), riid, object);
}

// The rest of the moniker contract is not reached by the system.
HRESULT DeviceMoniker::GetClassID(CLSID*) {
    return E_NOTIMPL;
}
HRESULT DeviceMoniker::IsDirty() {
    return S_FALSE;
}
HRESULT DeviceMoniker::Load(IStream*) {
    return E_NOTIMPL;
}
HRESULT DeviceMoniker::Save(IStream*, BOOL) {
    return E_NOTIMPL;
}
HRESULT DeviceMoniker::GetSizeMax(ULARGE_INTEGER*) {
    return E_NOTIMPL;
}
HRESULT DeviceMoniker::Reduce(IBindCtx*, DWORD, IMoniker**, IMoniker**) {
    return E_NOTIMPL;
}
HRESULT DeviceMoniker::ComposeWith(IMoniker*, BOOL, IMoniker**) {
    return E_NOTIMPL;
}
HRESULT DeviceMoniker::Enum(BOOL, IEnumMoniker**) {
    return E_NOTIMPL;
}
HRESULT DeviceMoniker::IsEqual(IMoniker*) {
    return E_NOTIMPL;
}
HRESULT DeviceMoniker::Hash(DWORD*) {
    return E_NOTIMPL;
}
HRESULT DeviceMoniker::IsRunning(IBindCtx*, IMoniker*, IMoniker*) {
    return E_NOTIMPL;
}
HRESULT DeviceMoniker::GetTimeOfLastChange(IBindCtx*, IMoniker*, FILETIME*) {
    return E_NOTIMPL;
}
HRESULT DeviceMoniker::Inverse(IMoniker**) {
    return E_NOTIMPL;
}
HRESULT DeviceMoniker::CommonPrefixWith(IMoniker*, IMoniker**) {
    return E_NOTIMPL;
}
HRESULT DeviceMoniker::RelativePathTo(IMoniker*, IMoniker**) {
    return E_NOTIMPL;
}
HRESULT DeviceMoniker::GetDisplayName(IBindCtx*, IMoniker*, LPOLESTR*) {
    return E_NOTIMPL;
}
HRESULT DeviceMoniker::ParseDisplayName(IBindCtx*, IMoniker*, LPOLESTR, ULONG*, IMoniker**) {
    return E_NOTIMPL;
}
HRESULT DeviceMoniker::IsSystemMoniker(DWORD*) {
    return E_NOTIMPL;
}

} // namespace host
