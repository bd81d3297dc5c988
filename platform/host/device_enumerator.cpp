#include "platform/host/device_enumerator.h"

#include "platform/host/class_id.h"
#include "platform/host/moniker_list.h"
#include "sim/capture_devices.h"
#include "sim/machine.h"

namespace host {

HRESULT DeviceEnumerator::Create(IUnknown* outer, REFIID riid, void** object) {
    sim::CaptureDevices& devices = sim::Machine::Current().Capture();
    if (!devices.Installed()) {
        return REGDB_E_CLASSNOTREG;
    }
    if (devices.DeviceEnumeratorFault() != 0) {
        return devices.DeviceEnumeratorFault();
    }
    if (outer != nullptr) {
        return CLASS_E_NOAGGREGATION;
    }
    return HandOut(new DeviceEnumerator(devices.LiveCounter()), riid, object);
}

HRESULT DeviceEnumerator::Find(REFIID riid, void** object) {
    if (IsEqualIID(riid, IID_ICreateDevEnum)) {
        *object = static_cast<ICreateDevEnum*>(this);
    }
    return E_NOINTERFACE;
}

// The selection flags name kinds of filter (codecs, DMOs, native filters, hardware); every
// simulated filter stands for hardware, and the system asks with none.
HRESULT DeviceEnumerator::CreateClassEnumerator(REFCLSID category, IEnumMoniker** enumerator,
                                                DWORD /*flags*/) {
    if (enumerator == nullptr) {
        return E_POINTER;
    }
    *enumerator = nullptr;
    sim::CaptureDevices& devices = sim::Machine::Current().Capture();
    const sim::CaptureDevices::Category* found = devices.FindCategory(ClassIdText(category));
    if (found == nullptr) {
        return S_FALSE; // a category that does not exist is as empty
    }
    if (int32_t fault = found->entry->Fault(sim::CaptureCall::kCreateClassEnumerator)) {
        return fault;
    }
    if (found->filters.empty()) {
        return S_FALSE;
    }
    bool categories = found->id == sim::CaptureDevices::kCategoryListId;
    return MonikerList::Create(found->filters, categories, devices.LiveCounter(), enumerator);
}

} // namespace host
