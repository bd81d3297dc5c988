#include "platform/host/filter_object.h"

#include <cstring>

#include "platform/host/class_id.h"

namespace host {
namespace {

// A buffer too small for the property's value (the 32-bit value of each property here).
constexpr HRESULT kMoreData = static_cast<HRESULT>(0x800700EAL);
constexpr DWORD kSupportGet = 1;
constexpr DWORD kSupportSet = 2;

// A standard is one bit of the mask.
bool OneStandard(LONG standard) {
    auto bits = static_cast<uint32_t>(standard);
    return bits != 0 && (bits & (bits - 1)) == 0;
}

} // namespace

FilterObject::FilterObject(const std::shared_ptr<sim::CaptureFilter>& filter,
                           const std::shared_ptr<std::atomic<long>>& live)
    : ComObject(live), filter_(filter) {}

HRESULT FilterObject::Create(const std::shared_ptr<sim::CaptureFilter>& filter,
                             const std::shared_ptr<std::atomic<long>>& live, REFIID riid,
                             void** object) {
    return HandOut(new FilterObject(filter, live), riid, object);
}

HRESULT FilterObject::Find(REFIID riid, void** object) {
    using sim::CaptureCall;
    struct Exposed {
        const IID& iid;
        bool present;
        CaptureCall query;
        void* face;
    };
    const Exposed table[] = {
        {IID_IKsPropertySet, filter_->propertySet, CaptureCall::kBindToPropertySet,
         static_cast<IKsPropertySet*>(this)},
        {IID_IAMCrossbar, filter_->crossbar, CaptureCall::kQueryCrossbar,
         static_cast<IAMCrossbar*>(this)},
        {IID_IAMVideoProcAmp, filter_->procAmp, CaptureCall::kQueryProcAmp,
         static_cast<IAMVideoProcAmp*>(this)},
        {IID_IAMAnalogVideoDecoder, filter_->decoder, CaptureCall::kQueryDecoder,
         static_cast<IAMAnalogVideoDecoder*>(this)},
    };
    if (IsEqualIID(riid, IID_IBaseFilter) || IsEqualIID(riid, IID_IMediaFilter) ||
        IsEqualIID(riid, IID_IPersist)) {
        *object = static_cast<IBaseFilter*>(this);
        return S_OK;
    }
    for (const Exposed& entry : table) {
        if (IsEqualIID(riid, entry.iid)) {
            if (!entry.present) {
                return E_NOINTERFACE;
            }
            if (int32_t fault = filter_->Fault(entry.query)) {
                return fault;
            }
            *object = entry.face;
            return S_OK;
        }
    }
    return E_NOINTERFACE;
}

sim::ProcAmpSetting* FilterObject::Setting(LONG property) {
    auto found = filter_->procAmpSettings.find(property);
    return found == filter_->procAmpSettings.end() ? nullptr : &found->second;
}

bool FilterObject::IsPrivateSet(REFGUID set) {
    return ClassIdText(set) == sim::CaptureFilter::kPrivateSet;
}

// --- IBaseFilter: only the class id is reached by the system.

HRESULT FilterObject::GetClassID(CLSID* classId) {
    if (classId == nullptr) {
        return E_POINTER;
    }
    *classId = CLSID{};
    if (!filter_->clsid) {
        return E_FAIL;
    }
    std::u16string wide(filter_->clsid->begin(), filter_->clsid->end());
    return CLSIDFromString(wide.c_str(), classId) == S_OK ? S_OK : E_FAIL;
}
HRESULT FilterObject::Stop() {
    return E_NOTIMPL;
}
HRESULT FilterObject::Pause() {
    return E_NOTIMPL;
}
HRESULT FilterObject::Run(REFERENCE_TIME) {
    return E_NOTIMPL;
}
HRESULT FilterObject::GetState(DWORD, FILTER_STATE*) {
    return E_NOTIMPL;
}
HRESULT FilterObject::SetSyncSource(IReferenceClock*) {
    return E_NOTIMPL;
}
HRESULT FilterObject::GetSyncSource(IReferenceClock**) {
    return E_NOTIMPL;
}
HRESULT FilterObject::EnumPins(IEnumPins**) {
    return E_NOTIMPL;
}
HRESULT FilterObject::FindPin(LPCWSTR, IPin**) {
    return E_NOTIMPL;
}
HRESULT FilterObject::QueryFilterInfo(FILTER_INFO*) {
    return E_NOTIMPL;
}
HRESULT FilterObject::JoinFilterGraph(IFilterGraph*, LPCWSTR) {
    return E_NOTIMPL;
}
HRESULT FilterObject::QueryVendorInfo(LPWSTR*) {
    return E_NOTIMPL;
}

// --- IKsPropertySet: the private set, property 0 (the identity, read only) and property 1
// (written; reads give the last value written).

HRESULT FilterObject::Set(REFGUID set, DWORD id, LPVOID /*instance*/, DWORD /*instanceLength*/,
                          LPVOID data, DWORD dataLength) {
    if (int32_t fault = filter_->Fault(sim::CaptureCall::kPropertySet)) {
        return fault;
    }
    if (!IsPrivateSet(set)) {
        return E_PROP_SET_UNSUPPORTED;
    }
    if (id != 1) {
        return E_PROP_ID_UNSUPPORTED;
    }
    if (data == nullptr) {
        return E_POINTER;
    }
    if (dataLength < sizeof(uint32_t)) {
        return E_INVALIDARG;
    }
    uint32_t value = 0;
    std::memcpy(&value, data, sizeof value);
    filter_->property1Writes.push_back(value);
    return S_OK;
}

HRESULT FilterObject::Get(REFGUID set, DWORD id, LPVOID /*instance*/, DWORD /*instanceLength*/,
                          LPVOID data, DWORD dataLength, DWORD* returned) {
    if (int32_t fault = filter_->Fault(sim::CaptureCall::kPropertyGet)) {
        return fault;
    }
    if (!IsPrivateSet(set)) {
        return E_PROP_SET_UNSUPPORTED;
    }
    if (id > 1) {
        return E_PROP_ID_UNSUPPORTED;
    }
    if (data == nullptr) {
        return E_POINTER;
    }
    if (dataLength < sizeof(uint32_t)) {
        return kMoreData;
    }
    uint32_t value = id == 0                            ? filter_->identity
                     : filter_->property1Writes.empty() ? 0
                                                        : filter_->property1Writes.back();
    std::memcpy(data, &value, sizeof value);
    if (returned != nullptr) {
        *returned = sizeof value;
    }
    return S_OK;
}

HRESULT FilterObject::QuerySupported(REFGUID set, DWORD id, DWORD* support) {
    if (support == nullptr) {
        return E_POINTER;
    }
    if (!IsPrivateSet(set)) {
        return E_PROP_SET_UNSUPPORTED;
    }
    if (id > 1) {
        return E_PROP_ID_UNSUPPORTED;
    }
    *support = id == 0 ? kSupportGet : kSupportGet | kSupportSet;
    return S_OK;
}

// --- IAMCrossbar

HRESULT FilterObject::get_PinCounts(LONG* outputs, LONG* inputs) {
    if (outputs == nullptr || inputs == nullptr) {
        return E_POINTER;
    }
    *outputs = filter_->crossbarOutputs;
    *inputs = filter_->crossbarInputs;
    return S_OK;
}

HRESULT FilterObject::CanRoute(LONG output, LONG input) {
    return output >= 0 && output < filter_->crossbarOutputs && input >= 0 &&
                   input < filter_->crossbarInputs
               ? S_OK
               : S_FALSE;
}

HRESULT FilterObject::Route(LONG output, LONG input) {
    if (int32_t fault = filter_->Fault(sim::CaptureCall::kCrossbarRoute)) {
        return fault;
    }
    if (CanRoute(output, input) != S_OK) {
        return E_INVALIDARG;
    }
    if (filter_->routing.size() <= static_cast<size_t>(output)) {
        filter_->routing.resize(static_cast<size_t>(output) + 1, -1);
    }
    filter_->routing[static_cast<size_t>(output)] = input;
    return S_OK;
}

HRESULT FilterObject::get_IsRoutedTo(LONG output, LONG* input) {
    if (input == nullptr) {
        return E_POINTER;
    }
    if (int32_t fault = filter_->Fault(sim::CaptureCall::kCrossbarIsRoutedTo)) {
        return fault;
    }
    if (output < 0 || output >= filter_->crossbarOutputs) {
        return E_INVALIDARG;
    }
    auto at = static_cast<size_t>(output);
    *input = at < filter_->routing.size() ? filter_->routing[at] : -1;
    return S_OK;
}

HRESULT FilterObject::get_CrossbarPinInfo(BOOL, LONG, LONG*, LONG*) {
    return E_NOTIMPL;
}

// --- IAMVideoProcAmp

HRESULT FilterObject::GetRange(LONG property, LONG* minimum, LONG* maximum, LONG* step,
                               LONG* defaultValue, LONG* capsFlags) {
    if (minimum == nullptr || maximum == nullptr || step == nullptr || defaultValue == nullptr ||
        capsFlags == nullptr) {
        return E_POINTER;
    }
    if (int32_t fault = filter_->Fault(sim::CaptureCall::kProcAmpGetRange)) {
        return fault;
    }
    const sim::ProcAmpSetting* setting = Setting(property);
    if (setting == nullptr) {
        return E_PROP_ID_UNSUPPORTED;
    }
    *minimum = setting->minimum;
    *maximum = setting->maximum;
    *step = setting->step;
    *defaultValue = setting->defaultValue;
    *capsFlags = setting->capsFlags;
    return S_OK;
}

HRESULT FilterObject::Set(LONG property, LONG value, LONG flags) {
    if (int32_t fault = filter_->Fault(sim::CaptureCall::kProcAmpSet)) {
        return fault;
    }
    sim::ProcAmpSetting* setting = Setting(property);
    if (setting == nullptr) {
        return E_PROP_ID_UNSUPPORTED;
    }
    if (value < setting->minimum || value > setting->maximum) {
        return E_INVALIDARG;
    }
    setting->value = value;
    setting->flags = flags;
    return S_OK;
}

HRESULT FilterObject::Get(LONG property, LONG* value, LONG* flags) {
    if (value == nullptr || flags == nullptr) {
        return E_POINTER;
    }
    if (int32_t fault = filter_->Fault(sim::CaptureCall::kProcAmpGet)) {
        return fault;
    }
    const sim::ProcAmpSetting* setting = Setting(property);
    if (setting == nullptr) {
        return E_PROP_ID_UNSUPPORTED;
    }
    *value = setting->value;
    *flags = setting->flags;
    return S_OK;
}

// --- IAMAnalogVideoDecoder: the standards; the rest is not reached by the system.

HRESULT FilterObject::get_AvailableTVFormats(LONG* standards) {
    if (standards == nullptr) {
        return E_POINTER;
    }
    if (int32_t fault = filter_->Fault(sim::CaptureCall::kDecoderAvailableFormats)) {
        return fault;
    }
    *standards = filter_->availableStandards;
    return S_OK;
}

HRESULT FilterObject::put_TVFormat(LONG standard) {
    if (int32_t fault = filter_->Fault(sim::CaptureCall::kDecoderPutFormat)) {
        return fault;
    }
    if (!OneStandard(standard) || (filter_->availableStandards & standard) == 0) {
        return E_INVALIDARG;
    }
    filter_->standard = standard;
    return S_OK;
}

HRESULT FilterObject::get_TVFormat(LONG* standard) {
    if (standard == nullptr) {
        return E_POINTER;
    }
    if (int32_t fault = filter_->Fault(sim::CaptureCall::kDecoderGetFormat)) {
        return fault;
    }
    *standard = filter_->standard;
    return S_OK;
}

HRESULT FilterObject::get_HorizontalLocked(LONG*) {
    return E_NOTIMPL;
}
HRESULT FilterObject::put_VCRHorizontalLocking(LONG) {
    return E_NOTIMPL;
}
HRESULT FilterObject::get_VCRHorizontalLocking(LONG*) {
    return E_NOTIMPL;
}
HRESULT FilterObject::get_NumberOfLines(LONG*) {
    return E_NOTIMPL;
}
HRESULT FilterObject::put_OutputEnable(LONG) {
    return E_NOTIMPL;
}
HRESULT FilterObject::get_OutputEnable(LONG*) {
    return E_NOTIMPL;
}

} // namespace host
