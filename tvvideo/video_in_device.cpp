#include "tvvideo/video_in_device.h"

#include <iterator>

#include "display/detection_names.h"
#include "foundation/platform_probes.h"
#include "tvvideo/device_codes.h"

namespace {

// The platform gives capture no support: the detection's status.
constexpr WORD kStatusNoCapture = 100;
// The unit a video in made with a display number detects on.
constexpr int kVideoUnitName = 0;

// System codes and the analog video standards, in the order of the standard enumeration.
constexpr CodeValue kStandards[] = {
    {TV_SYSTEM_PAL_B, AnalogVideo_PAL_B},       {TV_SYSTEM_PAL_D, AnalogVideo_PAL_D},
    {TV_SYSTEM_PAL_G, AnalogVideo_PAL_G},       {TV_SYSTEM_PAL_H, AnalogVideo_PAL_H},
    {TV_SYSTEM_PAL_I, AnalogVideo_PAL_I},       {TV_SYSTEM_NTSC_M, AnalogVideo_NTSC_M},
    {TV_SYSTEM_NTSC_M_J, AnalogVideo_NTSC_M_J},
};

} // namespace

const CVideoInDevice::Picture CVideoInDevice::kBrightness = {
    &CVideoInDevice::brightness_, VideoProcAmp_Brightness, kCapBrightness,
    &CVideoInDevice::brightnessRange_};
const CVideoInDevice::Picture CVideoInDevice::kContrast = {&CVideoInDevice::contrast_,
                                                           VideoProcAmp_Contrast, kCapContrast,
                                                           &CVideoInDevice::contrastRange_};
const CVideoInDevice::Picture CVideoInDevice::kSaturation = {
    &CVideoInDevice::saturation_, VideoProcAmp_Saturation, kCapSaturation,
    &CVideoInDevice::saturationRange_};
const CVideoInDevice::Picture CVideoInDevice::kHue = {&CVideoInDevice::hue_, VideoProcAmp_Hue,
                                                      kCapHue, &CVideoInDevice::hueRange_};

CVideoInDevice::CVideoInDevice() : CDeviceBase(GetOsClass()) {}

CVideoInDevice::CVideoInDevice(WORD displayNumber) : CDeviceBase(GetOsClass(), displayNumber) {}

std::span<const StoredValue<CVideoInDevice>> CVideoInDevice::StoredValues() {
    static const StoredValue<CVideoInDevice> kValues[] = {
        {"Brightness", &CVideoInDevice::brightness_}, {"Contrast", &CVideoInDevice::contrast_},
        {"Saturation", &CVideoInDevice::saturation_}, {"Signal", &CVideoInDevice::signal_},
        {"System", &CVideoInDevice::system_},         {"Hue", &CVideoInDevice::hue_},
    };
    return kValues;
}

std::span<const StatusAnswer> CVideoInDevice::StatusAnswers() {
    static const StatusAnswer kAnswers[] = {
        {kCaptureNoFilter, S_FALSE, REASON_DEVICE_ABSENT},
    };
    return kAnswers;
}

void CVideoInDevice::CloneInto(CVideoInDevice& copy) const {
    copy.readFailure_ = readFailure_;
    copy.detectionStatus_ = detectionStatus_;
}

bool CVideoInDevice::AnswersVerify(DWORD* reason, HRESULT* result) const {
    if (platformClass_ == 0) {
        if (reason != nullptr) {
            *reason = REASON_NO_CAPTURE_DEVICE;
        }
        *result = S_FALSE;
        return true;
    }
    *result = AnswerStatus(reason);
    return true;
}

bool CVideoInDevice::Gate() const {
    return platformClass_ != 0 && detectionStatus_ == kChannelOpen;
}

// The proc-amp settings, the input and the standard; the first failure ends it. Property 1 is
// not written.
HRESULT CVideoInDevice::Apply(DWORD) {
    DetectBeforeSending();
    if (!Gate()) {
        return E_UNEXPECTED;
    }
    CVideoChannel& channel = DeviceChannel();
    const bool sent = channel.ProcAmpSet(VideoProcAmp_Saturation, saturation_) &&
                      channel.ProcAmpSet(VideoProcAmp_Hue, hue_) &&
                      channel.ProcAmpSet(VideoProcAmp_Contrast, contrast_) &&
                      channel.ProcAmpSet(VideoProcAmp_Brightness, brightness_) &&
                      channel.RouteInput(signal_) && channel.PutStandard(system_);
    return sent ? S_OK : E_UNEXPECTED;
}

// Every read is attempted; one that fails leaves its field and makes the answer E_UNEXPECTED.
HRESULT CVideoInDevice::ReadHardware(DWORD) {
    readFailure_ = 0;
    Detect();
    if (!Gate()) {
        return E_UNEXPECTED;
    }
    CVideoChannel& channel = DeviceChannel();
    auto read = [this](bool done) {
        if (!done) {
            readFailure_ |= kReadFailed;
        }
    };
    read(channel.RoutedInput(&signal_));
    read(channel.GetStandard(&system_));
    TakeChannelCapabilities();
    read(channel.ProcAmpGet(VideoProcAmp_Saturation, &saturation_));
    read(channel.ProcAmpGet(VideoProcAmp_Hue, &hue_));
    read(channel.ProcAmpGet(VideoProcAmp_Contrast, &contrast_));
    read(channel.ProcAmpGet(VideoProcAmp_Brightness, &brightness_));
    LONG standards = 0;
    const bool listed = channel.AvailableStandards(&standards);
    read(listed);
    if (listed) {
        // The enumeration knows the standards of the low 16 bits only.
        availableStandards_ = LOWORD(standards);
    }
    for (const Picture* picture : {&kBrightness, &kContrast, &kSaturation, &kHue}) {
        read(channel.ProcAmpRange(picture->property, this->*picture->range));
    }
    return readFailure_ != 0 ? E_UNEXPECTED : S_OK;
}

// Platforms without numbered displays give capture no support; there the device is done with.
// With a display number: the display's unit 0, then the display itself; without one "Display".
void CVideoInDevice::DetectDevice() {
    if (IsDefaultDisplayPlatform(platformClass_)) {
        detectionStatus_ = kStatusNoCapture;
        platformClass_ = 0;
        return;
    }
    CDetectionNames names(hasDisplayNumber_ != 0, displayNumber_, kVideoUnitName, true);
    OpenWithFallback(names.Name(), names.Fallback());
}

HRESULT CVideoInDevice::GetPicture(const Picture& picture, LONG* value) const {
    return Gated(Gate() && (CapabilityWordAt(kCapabilityWord) & picture.capability) != 0, [&] {
        if (value == nullptr) {
            return E_UNEXPECTED;
        }
        *value = this->*picture.field;
        return S_OK;
    });
}

// Stored first; with apply the proc-amp takes it and property 1 is written.
HRESULT CVideoInDevice::SetPicture(const Picture& picture, LONG value, BOOL apply) {
    return SetValue(this->*picture.field, value, apply, SetOrder::StoreThenSend, [&](LONG sent) {
        return DeviceChannel().ProcAmpSet(picture.property, sent) &&
               DeviceChannel().WriteSettingsDone();
    });
}

// The range ReadHardware took; no device access.
HRESULT CVideoInDevice::GetPictureRange(const Picture& picture, LONG* value, DWORD* index) const {
    return Gated(Gate(), [&] {
        return QueryRange(value, index, RangeMisuse::Refuse, [&](RangePart part, LONG* out) {
            *out = (this->*picture.range)[static_cast<size_t>(part)];
            return true;
        });
    });
}

HRESULT CVideoInDevice::GetBrightness(LONG* value) {
    return GetPicture(kBrightness, value);
}
HRESULT CVideoInDevice::SetBrightness(LONG value, BOOL apply) {
    return Gated(Gate(), [&] { return SetPicture(kBrightness, value, apply); });
}
HRESULT CVideoInDevice::GetBrightnessRange(LONG* value, DWORD* index) {
    return GetPictureRange(kBrightness, value, index);
}
HRESULT CVideoInDevice::GetContrast(LONG* value) {
    return GetPicture(kContrast, value);
}
HRESULT CVideoInDevice::SetContrast(LONG value, BOOL apply) {
    return Gated(Gate(), [&] { return SetPicture(kContrast, value, apply); });
}
HRESULT CVideoInDevice::GetContrastRange(LONG* value, DWORD* index) {
    return GetPictureRange(kContrast, value, index);
}
HRESULT CVideoInDevice::GetSaturation(LONG* value) {
    return GetPicture(kSaturation, value);
}
HRESULT CVideoInDevice::SetSaturation(LONG value, BOOL apply) {
    return Gated(Gate(), [&] { return SetPicture(kSaturation, value, apply); });
}
HRESULT CVideoInDevice::GetSaturationRange(LONG* value, DWORD* index) {
    return GetPictureRange(kSaturation, value, index);
}
HRESULT CVideoInDevice::GetHue(LONG* value) {
    return GetPicture(kHue, value);
}
// The one setter without the gate.
HRESULT CVideoInDevice::SetHue(LONG value, BOOL apply) {
    return SetPicture(kHue, value, apply);
}
HRESULT CVideoInDevice::GetHueRange(LONG* value, DWORD* index) {
    return GetPictureRange(kHue, value, index);
}

HRESULT CVideoInDevice::GetSignal(DWORD* code) {
    return Gated(Gate(), [&] {
        return code != nullptr && CodeOfValue(kSignalValues, static_cast<DWORD>(signal_), code)
                   ? S_OK
                   : E_UNEXPECTED;
    });
}

// A refused code stores nothing; otherwise stored first, then routed and property 1 written.
HRESULT CVideoInDevice::SetSignal(DWORD code, BOOL apply) {
    return Gated(Gate(), [&] {
        DWORD input = 0;
        if (!ValueOfCode(kSignalValues, code, &input)) {
            return E_UNEXPECTED;
        }
        return SetValue(
            signal_, static_cast<LONG>(input), apply, SetOrder::StoreThenSend, [&](LONG sent) {
                return DeviceChannel().RouteInput(sent) && DeviceChannel().WriteSettingsDone();
            });
    });
}

HRESULT CVideoInDevice::EnumSignal(DWORD* code, DWORD* index) {
    return Gated(Gate(), [&] { return EnumCodes(code, index, kSignalCodes); });
}

HRESULT CVideoInDevice::GetSystem(DWORD* code) {
    return Gated(Gate(), [&] {
        return code != nullptr && CodeOfValue(kStandards, static_cast<DWORD>(system_), code)
                   ? S_OK
                   : E_UNEXPECTED;
    });
}

// A refused code stores nothing; otherwise stored first, then the decoder takes it and property
// 1 is written.
HRESULT CVideoInDevice::SetSystem(DWORD code, BOOL apply) {
    return Gated(Gate(), [&] {
        DWORD standard = 0;
        if (!ValueOfCode(kStandards, code, &standard)) {
            return E_UNEXPECTED;
        }
        return SetValue(
            system_, static_cast<LONG>(standard), apply, SetOrder::StoreThenSend, [&](LONG sent) {
                return DeviceChannel().PutStandard(sent) && DeviceChannel().WriteSettingsDone();
            });
    });
}

// Every index up to the last standard answers S_OK; the code is written only for a standard the
// decoder offers, so a caller presets it to tell the two apart.
HRESULT CVideoInDevice::EnumSystem(DWORD* code, DWORD* index) {
    return Gated(Gate(), [&] {
        if (code == nullptr || index == nullptr || *index >= std::size(kStandards)) {
            return E_UNEXPECTED;
        }
        const CodeValue& standard = kStandards[*index];
        if ((availableStandards_ & standard.value) != 0) {
            *code = standard.code;
        }
        ++*index;
        return S_OK;
    });
}

HRESULT CVideoInDevice::Reserved1(DWORD) {
    return S_OK;
}

// Failures are not reported.
HRESULT CVideoInDevice::ReadAdjustments() {
    CVideoChannel& channel = DeviceChannel();
    channel.ProcAmpGet(VideoProcAmp_Brightness, &brightness_);
    channel.ProcAmpGet(VideoProcAmp_Contrast, &contrast_);
    channel.ProcAmpGet(VideoProcAmp_Saturation, &saturation_);
    channel.ProcAmpGet(VideoProcAmp_Hue, &hue_);
    return S_OK;
}

// The first failure ends it; property 1 is not written.
HRESULT CVideoInDevice::ApplyAdjustments() {
    CVideoChannel& channel = DeviceChannel();
    const bool sent = channel.ProcAmpSet(VideoProcAmp_Brightness, brightness_) &&
                      channel.ProcAmpSet(VideoProcAmp_Contrast, contrast_) &&
                      channel.ProcAmpSet(VideoProcAmp_Saturation, saturation_) &&
                      channel.ProcAmpSet(VideoProcAmp_Hue, hue_);
    return sent ? S_OK : E_UNEXPECTED;
}
