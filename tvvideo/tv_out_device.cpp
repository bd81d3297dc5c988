#include "tvvideo/tv_out_device.h"

#include "foundation/platform_probes.h"
#include "tvvideo/device_codes.h"
#include "tvvideo/feature_cursor.h"

namespace {

// Capability bits of the word at block offset 4 that only the TV out has.
constexpr DWORD kCapSharpness = 0x40;
constexpr DWORD kCapFlickerFilter = 0x80;
// The feature words: signal forms at offset 16, scan modes and systems at offset 20.
constexpr size_t kSignalWord = 16;
constexpr DWORD kSignalForms = 0x1 | 0x8;
constexpr size_t kSystemWord = 20;
constexpr DWORD kScanModes = 0x1 | 0x2;

// The unit a TV out made with a display number detects on.
constexpr int kTvUnitName = 1;

// System codes and the driver's values.
constexpr CodeValue kSystems[] = {
    {TV_SYSTEM_1041, 0},
    {TV_SYSTEM_1047, 1},
    {TV_SYSTEM_1048, 2},
    {TV_SYSTEM_1049, 3},
    {TV_SYSTEM_NTSC_M, 0x20000004},
    {TV_SYSTEM_NTSC_M_J, 0x20000005},
};
// System and scan-mode codes and their bits in the word at block offset 20, in enumeration order.
constexpr CodeValue kSystemBits[] = {
    {TV_SYSTEM_1041, 0x10}, {TV_SYSTEM_1047, 0x20},    {TV_SYSTEM_1048, 0x40},
    {TV_SYSTEM_1049, 0x80}, {TV_SYSTEM_NTSC_M, 0x100}, {TV_SYSTEM_NTSC_M_J, 0x200},
};
constexpr CodeValue kScanModeBits[] = {{SCAN_MODE_1060, 0x2}, {SCAN_MODE_1061, 0x1}};

// Shared by every TV out of the module.
CFeatureCursor g_systemCursor;
CFeatureCursor g_scanModeCursor;

} // namespace

const CTvOutDevice::Picture CTvOutDevice::kBrightness = {&CTvOutDevice::brightness_, kCapBrightness,
                                                         kTvBrightness};
const CTvOutDevice::Picture CTvOutDevice::kContrast = {&CTvOutDevice::contrast_, kCapContrast,
                                                       kTvContrast};
const CTvOutDevice::Picture CTvOutDevice::kSaturation = {&CTvOutDevice::saturation_, kCapSaturation,
                                                         kTvSaturation};
const CTvOutDevice::Picture CTvOutDevice::kHue = {&CTvOutDevice::hue_, kCapHue, kTvHue};
const CTvOutDevice::Picture CTvOutDevice::kSharpness = {&CTvOutDevice::sharpness_, kCapSharpness,
                                                        kTvSharpness};
const CTvOutDevice::Picture CTvOutDevice::kFlickerFilter = {&CTvOutDevice::flickerFilter_,
                                                            kCapFlickerFilter, kTvFlickerFilter};

CTvOutDevice::CTvOutDevice() : CAdjustableDevice(GetOsClass()) {}

CTvOutDevice::CTvOutDevice(WORD displayNumber) : CAdjustableDevice(GetOsClass(), displayNumber) {}

std::span<const StoredValue<CTvOutDevice>> CTvOutDevice::StoredValues() {
    static const StoredValue<CTvOutDevice> kValues[] = {
        {"Brightness", &CTvOutDevice::brightness_},
        {"Contrast", &CTvOutDevice::contrast_},
        {"Saturation", &CTvOutDevice::saturation_},
        {"Hue", &CTvOutDevice::hue_},
        {"Gamma", &CTvOutDevice::gamma_},
        {"Sharpness", &CTvOutDevice::sharpness_},
        {"Signal", &CTvOutDevice::signal_},
        {"System", &CTvOutDevice::system_},
        {"ScanMode", &CTvOutDevice::scanMode_},
        {"FlickerFilter", &CTvOutDevice::flickerFilter_},
        {"ScreenPosX", &CTvOutDevice::positionX_},
        {"ScreenPosY", &CTvOutDevice::positionY_},
    };
    return kValues;
}

std::span<const StatusAnswer> CTvOutDevice::StatusAnswers() {
    static const StatusAnswer kAnswers[] = {
        {kChannelNoConfigManager, S_FALSE, REASON_NO_CONFIG_MANAGER},
        {kChannelInactive, S_OK, REASON_DEVICE_INACTIVE},
        {kChannelNoOutputState, S_FALSE, REASON_DEVICE_ABSENT},
        {kChannel16Colours, S_FALSE, REASON_16_COLOUR_MODE},
    };
    return kAnswers;
}

void CTvOutDevice::CloneInto(CTvOutDevice& copy) const {
    CAdjustableDevice::CloneInto(copy);
    copy.platformClass_ = platformClass_;
    copy.readFailure_ = readFailure_;
}

bool CTvOutDevice::Usable() const {
    return platformClass_ != 0 && OpenOrInactive();
}

// Signal, system, the picture items and the gamma, in this order; the first failure ends it.
HRESULT CTvOutDevice::Apply(DWORD) {
    DetectBeforeSending();
    if (!Usable()) {
        return E_UNEXPECTED;
    }
    CTvChannel& channel = DeviceChannel();
    const bool sent =
        channel.WriteItem(kTvSignal, signal_) && channel.WriteSystem(static_cast<DWORD>(system_)) &&
        channel.WriteItem(kTvBrightness, brightness_) &&
        channel.WriteItem(kTvContrast, contrast_) &&
        channel.WriteItem(kTvSaturation, saturation_) && channel.WriteItem(kTvHue, hue_) &&
        channel.SetGamma(gamma_, true) && channel.WriteItem(kTvSharpness, sharpness_) &&
        channel.WriteItem(kTvFlickerFilter, flickerFilter_);
    return sent ? S_OK : E_UNEXPECTED;
}

// Every read is attempted; one that fails leaves its field and makes the answer E_UNEXPECTED.
HRESULT CTvOutDevice::ReadHardware(DWORD) {
    // The marker speaks of this read alone, not of one a clone's source made.
    readFailure_ = 0;
    system_ = 0;
    Detect();
    // Read on any platform class; only sending needs a known one.
    if (!OpenOrInactive()) {
        return E_UNEXPECTED;
    }
    CTvChannel& channel = DeviceChannel();
    channel.GetOutputState(&outputState_);
    TakeChannelCapabilities();
    signal_ = channel.ItemValue(kTvSignal);
    const DWORD word = static_cast<DWORD>(channel.ItemValue(kTvSystem));
    system_ = static_cast<LONG>(word & ~kTvSystemKeptBits);
    scanMode_ = word & kTvScanBit;
    ReadPictureItems();
    ReadSharpness();
    ReadItemInto(kTvFlickerFilter, flickerFilter_);
    ReadPositionInto();
    return readFailure_ != 0 ? E_UNEXPECTED : S_OK;
}

void CTvOutDevice::ReadItemInto(DWORD item, LONG& field) {
    if (DeviceChannel().ReadItem(item)) {
        field = DeviceChannel().ItemValue(item);
    } else {
        readFailure_ |= kReadFailed;
    }
}

void CTvOutDevice::ReadPositionInto() {
    if (DeviceChannel().ReadPosition(&positionX_, &positionY_) != 0) {
        readFailure_ |= kReadFailed;
    }
}

void CTvOutDevice::ReadPictureItems() {
    ReadItemInto(kTvBrightness, brightness_);
    ReadItemInto(kTvContrast, contrast_);
    ReadItemInto(kTvSaturation, saturation_);
    ReadItemInto(kTvHue, hue_);
    // The gamma of the record, as the last successful read left it.
    DeviceChannel().GetGamma(&gamma_);
}

void CTvOutDevice::ReadSharpness() {
    sharpness_ = 0;
    ReadItemInto(kTvSharpness, sharpness_);
}

// The display's unit 1, then the display itself.
void CTvOutDevice::DetectDevice() {
    DetectOnUnit(kTvUnitName);
}

HRESULT CTvOutDevice::GetMaxResolution(LONG* width, LONG* height) {
    return MaxResolutionOnUnit(width, height, kUnitTv);
}

HRESULT CTvOutDevice::GetPicture(const Picture& picture, LONG* value) const {
    return Gated(kCapabilityWord, picture.capability, [&] {
        if (value == nullptr) {
            return E_UNEXPECTED;
        }
        *value = this->*picture.field;
        return S_OK;
    });
}

// Written first with commit; stored only when the driver took it.
HRESULT CTvOutDevice::SetPicture(const Picture& picture, LONG value, BOOL apply) {
    return Gated(kCapabilityWord, picture.capability, [&] {
        return SetValue(this->*picture.field, value, apply, SetOrder::SendThenStore,
                        [&](LONG sent) { return DeviceChannel().WriteItem(picture.item, sent); });
    });
}

// Each part is an item read; the answer is the item's range in the record the driver returned.
HRESULT CTvOutDevice::GetPictureRange(const Picture& picture, LONG* value, DWORD* index) {
    return Gated(kCapabilityWord, picture.capability, [&] {
        return QueryRange(value, index, RangeMisuse::Refuse, [&](RangePart part, LONG* out) {
            if (!DeviceChannel().ReadItem(picture.item)) {
                return false;
            }
            *out = DeviceChannel().ItemRange(picture.item, static_cast<int>(part));
            return true;
        });
    });
}

HRESULT CTvOutDevice::GetBrightness(LONG* value) {
    return GetPicture(kBrightness, value);
}
HRESULT CTvOutDevice::SetBrightness(LONG value, BOOL apply) {
    return SetPicture(kBrightness, value, apply);
}
HRESULT CTvOutDevice::GetBrightnessRange(LONG* value, DWORD* index) {
    return GetPictureRange(kBrightness, value, index);
}
HRESULT CTvOutDevice::GetContrast(LONG* value) {
    return GetPicture(kContrast, value);
}
HRESULT CTvOutDevice::SetContrast(LONG value, BOOL apply) {
    return SetPicture(kContrast, value, apply);
}
HRESULT CTvOutDevice::GetContrastRange(LONG* value, DWORD* index) {
    return GetPictureRange(kContrast, value, index);
}
HRESULT CTvOutDevice::GetSaturation(LONG* value) {
    return GetPicture(kSaturation, value);
}
HRESULT CTvOutDevice::SetSaturation(LONG value, BOOL apply) {
    return SetPicture(kSaturation, value, apply);
}
HRESULT CTvOutDevice::GetSaturationRange(LONG* value, DWORD* index) {
    return GetPictureRange(kSaturation, value, index);
}
HRESULT CTvOutDevice::GetHue(LONG* value) {
    return GetPicture(kHue, value);
}
HRESULT CTvOutDevice::SetHue(LONG value, BOOL apply) {
    return SetPicture(kHue, value, apply);
}
HRESULT CTvOutDevice::GetHueRange(LONG* value, DWORD* index) {
    return GetPictureRange(kHue, value, index);
}
HRESULT CTvOutDevice::GetSharpness(LONG* value) {
    return GetPicture(kSharpness, value);
}
HRESULT CTvOutDevice::SetSharpness(LONG value, BOOL apply) {
    return SetPicture(kSharpness, value, apply);
}
HRESULT CTvOutDevice::GetSharpnessRange(LONG* value, DWORD* index) {
    return GetPictureRange(kSharpness, value, index);
}
HRESULT CTvOutDevice::GetFlickerFilter(LONG* value) {
    return GetPicture(kFlickerFilter, value);
}
HRESULT CTvOutDevice::SetFlickerFilter(LONG value, BOOL apply) {
    return SetPicture(kFlickerFilter, value, apply);
}
HRESULT CTvOutDevice::GetFlickerFilterRange(LONG* value, DWORD* index) {
    return GetPictureRange(kFlickerFilter, value, index);
}

HRESULT CTvOutDevice::GetGamma(LONG* value) {
    return Gated(kCapabilityWord, DLCAPS_GAMMA, [&] {
        if (value == nullptr) {
            return E_UNEXPECTED;
        }
        *value = gamma_;
        return S_OK;
    });
}

// With apply: the validated write, and the value is kept only when it passed. Without: the
// value is kept for Save and for a later Apply, which validates it then.
HRESULT CTvOutDevice::SetGamma(LONG value, BOOL apply) {
    return SetValue(gamma_, value, apply, SetOrder::SendThenStore,
                    [&](LONG sent) { return DeviceChannel().SetGamma(sent, true); });
}

HRESULT CTvOutDevice::GetSignal(DWORD* code) {
    return Gated(kSignalWord, kSignalForms, [&] {
        return code != nullptr && CodeOfValue(kSignalValues, static_cast<DWORD>(signal_), code)
                   ? S_OK
                   : E_UNEXPECTED;
    });
}

// Stored first, then sent.
HRESULT CTvOutDevice::SetSignal(DWORD code, BOOL apply) {
    DWORD value = 0;
    if (!ValueOfCode(kSignalValues, code, &value)) {
        return E_UNEXPECTED;
    }
    return SetValue(signal_, static_cast<LONG>(value), apply, SetOrder::StoreThenSend,
                    [&](LONG sent) { return DeviceChannel().WriteItem(kTvSignal, sent); });
}

HRESULT CTvOutDevice::EnumSignal(DWORD* code, DWORD* index) {
    return EnumCodes(code, index, kSignalCodes);
}

HRESULT CTvOutDevice::GetSystem(DWORD* code) {
    return Gated(kSystemWord, 0xFFFFFFFF, [&] {
        return code != nullptr && CodeOfValue(kSystems, static_cast<DWORD>(system_), code)
                   ? S_OK
                   : E_UNEXPECTED;
    });
}

// Stored first, then sent; a system the driver took may change what it offers, so the channel's
// capability block is copied again.
HRESULT CTvOutDevice::SetSystem(DWORD code, BOOL apply) {
    DWORD value = 0;
    if (!ValueOfCode(kSystems, code, &value)) {
        return E_UNEXPECTED;
    }
    return SetValue(system_, static_cast<LONG>(value), apply, SetOrder::StoreThenSend,
                    [&](LONG sent) {
                        if (!DeviceChannel().WriteSystem(static_cast<DWORD>(sent))) {
                            return false;
                        }
                        TakeChannelCapabilities();
                        return true;
                    });
}

HRESULT CTvOutDevice::EnumSystem(DWORD* code, DWORD* count) {
    return g_systemCursor.Next(kSystemBits, CapabilityWordAt(kSystemWord), code, count);
}

HRESULT CTvOutDevice::GetScanMode(DWORD* code) {
    return Gated(kSystemWord, kScanModes, [&] {
        if (code == nullptr) {
            return E_UNEXPECTED;
        }
        *code = (scanMode_ & kTvScanBit) != 0 ? SCAN_MODE_1061 : SCAN_MODE_1060;
        return S_OK;
    });
}

// Any code but 1061 is the other scan mode; stored first, then sent in the system word.
HRESULT CTvOutDevice::SetScanMode(DWORD code, BOOL apply) {
    const DWORD value = code == SCAN_MODE_1061 ? kTvScanBit : 0;
    return SetValue(scanMode_, value, apply, SetOrder::StoreThenSend,
                    [&](DWORD sent) { return DeviceChannel().WriteScanMode(sent); });
}

HRESULT CTvOutDevice::EnumScanMode(DWORD* code, DWORD* count) {
    return g_scanModeCursor.Next(kScanModeBits, CapabilityWordAt(kSystemWord), code, count);
}

HRESULT CTvOutDevice::MoveUp(BOOL fine) {
    return NeedsPosition([&] { return Move(0, -VerticalStep(fine)); });
}
// The one move without the position gate.
HRESULT CTvOutDevice::MoveDown(BOOL fine) {
    return Move(0, VerticalStep(fine));
}
HRESULT CTvOutDevice::MoveLeft(BOOL fine) {
    return NeedsPosition([&] { return Move(-HorizontalStep(fine), 0); });
}
HRESULT CTvOutDevice::MoveRight(BOOL fine) {
    return NeedsPosition([&] { return Move(HorizontalStep(fine), 0); });
}

// The stored position and picture items are sent with commit; failures are not reported.
HRESULT CTvOutDevice::ApplyAdjustments() {
    CTvChannel& channel = DeviceChannel();
    LONG x = 0, y = 0;
    channel.ReadPosition(&x, &y);
    channel.MovePosition(positionX_ - x, positionY_ - y, true);
    channel.WriteItem(kTvBrightness, brightness_);
    channel.WriteItem(kTvContrast, contrast_);
    channel.WriteItem(kTvSaturation, saturation_);
    channel.WriteItem(kTvHue, hue_);
    channel.SetGamma(gamma_, true);
    channel.WriteItem(kTvFlickerFilter, flickerFilter_);
    channel.WriteItem(kTvSharpness, sharpness_);
    return S_OK;
}

// The present position becomes the stored and the committed one; the picture items are read as
// ReadHardware reads them. Failures are not reported.
HRESULT CTvOutDevice::ReadAdjustments() {
    ReadPositionInto();
    DeviceChannel().MovePosition(0, 0, true);
    ReadPictureItems();
    ReadItemInto(kTvFlickerFilter, flickerFilter_);
    ReadSharpness();
    return S_OK;
}

HRESULT CTvOutDevice::SendPositionCommand(BOOL second) {
    return SendPosition(second);
}

HRESULT CTvOutDevice::IsPositionSupported() {
    return PositionSupported();
}

HRESULT CTvOutDevice::Reserved1(DWORD, DWORD) {
    return NeedsPosition([] { return E_NOTIMPL; });
}

HRESULT CTvOutDevice::Reserved2(DWORD, DWORD, DWORD) {
    return NeedsPosition([] { return E_NOTIMPL; });
}

HRESULT CTvOutDevice::GetPositionRange(LONG* first, LONG* second, DWORD* index) {
    return CheckPositionRange(first, second, index);
}

HRESULT CTvOutDevice::Reserved3(DWORD) {
    return E_UNEXPECTED;
}

HRESULT CTvOutDevice::Reserved4(DWORD) {
    return E_NOTIMPL;
}

HRESULT CTvOutDevice::GetOutputMode(DWORD* code) {
    return GetTwoBitOutputMode(code);
}

HRESULT CTvOutDevice::SetOutputMode(DWORD code, BOOL apply) {
    return SetTwoBitOutputMode(code, apply);
}

HRESULT CTvOutDevice::EnumOutputMode(DWORD* code, DWORD* index) {
    return EnumTwoBitOutputMode(code, index);
}

HRESULT CTvOutDevice::Reserved5(DWORD) {
    return E_NOTIMPL;
}
HRESULT CTvOutDevice::Reserved6(DWORD, DWORD) {
    return E_NOTIMPL;
}
HRESULT CTvOutDevice::Reserved7(DWORD, DWORD, DWORD, DWORD) {
    return E_NOTIMPL;
}
HRESULT CTvOutDevice::Reserved8(DWORD, DWORD) {
    return E_NOTIMPL;
}
HRESULT CTvOutDevice::Reserved9(DWORD, DWORD, DWORD) {
    return E_NOTIMPL;
}
HRESULT CTvOutDevice::Reserved10(DWORD, DWORD, DWORD, DWORD) {
    return E_NOTIMPL;
}
HRESULT CTvOutDevice::Reserved11(DWORD, DWORD) {
    return E_NOTIMPL;
}
HRESULT CTvOutDevice::Reserved12(DWORD, DWORD, DWORD) {
    return E_NOTIMPL;
}
HRESULT CTvOutDevice::Reserved13(DWORD, DWORD, DWORD, DWORD) {
    return S_OK;
}

// Command 3 answers two values (both -1 unless the driver performed it); a null output is
// skipped rather than written.
HRESULT CTvOutDevice::SendTvCommand(DWORD command, LONG* first, LONG* second) {
    return NeedsOnOff([&] {
        DWORD a = first != nullptr ? static_cast<DWORD>(*first) : 0;
        DWORD b = second != nullptr ? static_cast<DWORD>(*second) : 0;
        const bool done = DeviceChannel().TvCommand(command, &a, &b);
        if (first != nullptr) {
            *first = static_cast<LONG>(a);
        }
        if (second != nullptr) {
            *second = static_cast<LONG>(b);
        }
        return done ? S_OK : E_UNEXPECTED;
    });
}
