#include "tvvideo/video_channel.h"

#include <cstring>
#include <string>
#include <utility>

#include "display/escape_routines.h"
#include "foundation/multibyte_text.h"
#include "foundation/platform_probes.h"
#include "tvvideo/device_codes.h"

namespace {

// The capture driver's private property set: property 0 identifies the display the driver
// belongs to, property 1 is written after each setting a client sends.
const GUID kCapturePropertySet = {
    0x97B7DD89, 0x09AC, 0x11D2, {0x91, 0x2F, 0x00, 0xA0, 0xC9, 0x44, 0x61, 0x79}};
constexpr DWORD kPropertyIdentity = 0;
constexpr DWORD kPropertySettingsDone = 1;

// The output pin every crossbar operation names.
constexpr LONG kOutputPin = 0;

// Capability bits set for the picture settings the proc-amp offers.
struct ProbedSetting {
    LONG property;
    DWORD bit;
};
constexpr ProbedSetting kProbedSettings[] = {
    {VideoProcAmp_Contrast, kCapContrast},
    {VideoProcAmp_Brightness, kCapBrightness},
    {VideoProcAmp_Saturation, kCapSaturation},
    {VideoProcAmp_Hue, kCapHue},
};

// The longest friendly name taken, in bytes of the platform's code page.
constexpr int kMaxName = 255;

// A text value of the property bag; false when it cannot be read as text.
template <class Use> bool ReadBagText(IPropertyBag* bag, LPCOLESTR name, Use use) {
    VARIANT value;
    VariantInit(&value);
    bool read = SUCCEEDED(bag->Read(name, &value, nullptr)) && value.vt == VT_BSTR &&
                value.bstrVal != nullptr && use(value.bstrVal);
    VariantClear(&value);
    return read;
}

// The name in the platform's code page, cut to kMaxName bytes at a character boundary; empty
// when it does not convert. The whole name is converted first: on a multibyte code page its
// first kMaxName characters may need more than kMaxName bytes.
void NarrowName(BSTR wide, char (&name)[kMaxName + 1]) {
    name[0] = '\0';
    const int units = static_cast<int>(SysStringLen(wide));
    const int needed =
        units == 0 ? 0 : WideCharToMultiByte(CP_ACP, 0, wide, units, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) {
        return;
    }
    std::string text(static_cast<size_t>(needed), '\0');
    if (WideCharToMultiByte(CP_ACP, 0, wide, units, text.data(), needed, nullptr, nullptr) !=
        needed) {
        return;
    }
    const size_t length = FittingLength(text.c_str(), text.size(), sizeof name);
    std::memcpy(name, text.data(), length);
    name[length] = '\0';
}

} // namespace

WORD CVideoChannel::CaptureOpen(LPCSTR displayName, WORD platformClass) {
    if (!HasNumberedDisplays(platformClass)) {
        return kCaptureUnsupportedPlatform;
    }
    WORD status = Open(displayName);
    if (status != kChannelOpen) {
        return status;
    }
    // Left initialised: the filter interfaces are used from this thread while the object lives.
    CoInitialize(nullptr);
    if (ScanCategory(CLSID_ActiveMovieCategories, 1) != 0) {
        return kCaptureNoFilter;
    }
    if (ScanCategory(CLSID_ActiveMovieCategories, 0) != 0) {
        return kCaptureInconsistent;
    }
    // The card's filter gives the crossbar, the proc-amp and the property set together or none.
    if (!crossbar_ != !procAmp_ || !procAmp_ != !propertySet_) {
        return kCaptureInconsistent;
    }
    for (const ProbedSetting& setting : kProbedSettings) {
        LONG range[3];
        if (ProcAmpRange(setting.property, range)) {
            caps_.capabilities |= setting.bit;
        }
    }
    return kChannelOpen;
}

int CVideoChannel::ScanCategory(REFCLSID category, int pass) {
    CComPtr<ICreateDevEnum> devices;
    if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER,
                                IID_ICreateDevEnum, devices.ReceiveVoid()))) {
        return -1;
    }
    CComPtr<IEnumMoniker> monikers;
    HRESULT listed = devices->CreateClassEnumerator(category, monikers.Receive(), 0);
    devices.Reset();
    if (listed != S_OK || !monikers) {
        return -1; // S_FALSE: an empty category has no enumerator
    }
    monikers->Reset();
    for (;;) {
        CComPtr<IMoniker> moniker;
        if (monikers->Next(1, moniker.Receive(), nullptr) != S_OK || !moniker) {
            break;
        }
        ExamineMoniker(moniker.Get(), pass);
    }
    return procAmp_ ? 0 : -1;
}

void CVideoChannel::ExamineMoniker(IMoniker* moniker, int pass) {
    static const char* const kCategoryWords[] = {"WDM Streaming Capture Devices",
                                                 "WDM Streaming Crossbar Devices"};
    static const char* const kCardWords[] = {"TZR", "QUVO"};
    const char* const* words = pass == 1 ? kCategoryWords : kCardWords;

    CComPtr<IPropertyBag> bag;
    if (FAILED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.ReceiveVoid())) ||
        !bag) {
        return;
    }
    char name[kMaxName + 1] = {};
    ReadBagText(bag.Get(), OLESTR("FriendlyName"), [&](BSTR text) {
        NarrowName(text, name);
        return true;
    });
    if (name[0] == '\0' || (!ContainsNoCase(name, words[0]) && !ContainsNoCase(name, words[1]))) {
        return;
    }
    CLSID classId{};
    if (!ReadBagText(bag.Get(), OLESTR("CLSID"),
                     [&](BSTR text) { return SUCCEEDED(CLSIDFromString(text, &classId)); })) {
        return;
    }
    if (pass == 1) {
        ScanCategory(classId, 0);
        return;
    }
    CComPtr<IBaseFilter> filter;
    if (FAILED(moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, filter.ReceiveVoid())) ||
        !filter) {
        return;
    }
    CComPtr<IKsPropertySet> propertySet;
    if (FAILED(moniker->BindToObject(nullptr, nullptr, IID_IKsPropertySet,
                                     propertySet.ReceiveVoid()))) {
        propertySet.Reset();
    }
    ExamineCaptureFilter(filter.Get(), std::move(propertySet));
}

// The crossbar is taken before the identity test: the card may expose it on a filter of its own.
void CVideoChannel::ExamineCaptureFilter(IBaseFilter* filter, CComPtr<IKsPropertySet> propertySet) {
    CComPtr<IAMCrossbar> crossbar;
    if (SUCCEEDED(filter->QueryInterface(IID_IAMCrossbar, crossbar.ReceiveVoid())) && crossbar) {
        crossbar_ = std::move(crossbar);
    }
    if (!propertySet) {
        return;
    }
    DWORD identity = 0;
    DWORD returned = 0;
    if (FAILED(propertySet->Get(kCapturePropertySet, kPropertyIdentity, nullptr, 0, &identity,
                                sizeof identity, &returned)) ||
        !BelongsToDisplay(identity)) {
        return;
    }
    propertySet_ = std::move(propertySet);
    CComPtr<IAMVideoProcAmp> procAmp;
    if (FAILED(filter->QueryInterface(IID_IAMVideoProcAmp, procAmp.ReceiveVoid())) || !procAmp) {
        return;
    }
    procAmp_ = std::move(procAmp);
    // The decoder that goes with this proc-amp, or none.
    decoder_ = procAmp_.Query<IAMAnalogVideoDecoder>(IID_IAMAnalogVideoDecoder);
}

// The driver translates the answer for the display's video unit; a translation it refuses
// proves nothing, whatever the identity record holds.
bool CVideoChannel::BelongsToDisplay(DWORD answer) {
    VideoValueRecord values = {{answer, 1, 0}};
    if (VideoValueIo(dc_.Get(), identity_.videoUnitValue, &values) != 0) {
        return false;
    }
    return values.values[2] == identity_.identityValue;
}

bool CVideoChannel::ProcAmpGet(LONG property, LONG* value) {
    LONG flags = 0;
    return procAmp_ && SUCCEEDED(procAmp_->Get(property, value, &flags));
}

bool CVideoChannel::ProcAmpSet(LONG property, LONG value) {
    return procAmp_ && SUCCEEDED(procAmp_->Set(property, value, 0));
}

bool CVideoChannel::ProcAmpRange(LONG property, LONG range[3]) {
    LONG defaultValue = 0, capsFlags = 0;
    return procAmp_ && SUCCEEDED(procAmp_->GetRange(property, &range[0], &range[1], &range[2],
                                                    &defaultValue, &capsFlags));
}

bool CVideoChannel::RoutedInput(LONG* input) {
    return crossbar_ && SUCCEEDED(crossbar_->get_IsRoutedTo(kOutputPin, input));
}

bool CVideoChannel::RouteInput(LONG input) {
    return crossbar_ && SUCCEEDED(crossbar_->Route(kOutputPin, input));
}

bool CVideoChannel::AvailableStandards(LONG* standards) {
    return crossbar_ && decoder_ && SUCCEEDED(decoder_->get_AvailableTVFormats(standards));
}

bool CVideoChannel::GetStandard(LONG* standard) {
    return crossbar_ && decoder_ && SUCCEEDED(decoder_->get_TVFormat(standard));
}

bool CVideoChannel::PutStandard(LONG standard) {
    return crossbar_ && decoder_ && SUCCEEDED(decoder_->put_TVFormat(standard));
}

bool CVideoChannel::WriteSettingsDone() {
    DWORD zero = 0;
    return propertySet_ && propertySet_->Set(kCapturePropertySet, kPropertySettingsDone, nullptr, 0,
                                             &zero, sizeof zero) == S_OK;
}
