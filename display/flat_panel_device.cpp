#include "display/flat_panel_device.h"

#include "foundation/platform_probes.h"

namespace {

// LCD control commands.
constexpr DWORD kLcdForceOn = 1;
constexpr DWORD kLcdForceOff = 2;
constexpr DWORD kLcdSense = 3;

const char kStars[] = "*******************\n";

// Each message is one debug-output call.
void Say(LPCSTR text) {
    OutputDebugStringA(text);
}

void SayBetweenStars(LPCSTR text) {
    Say(kStars);
    Say(text);
    Say(kStars);
}

} // namespace

CFlatPanelDevice::CFlatPanelDevice() : COutputDevice(GetOsClass()) {}

CFlatPanelDevice::CFlatPanelDevice(WORD displayNumber)
    : COutputDevice(GetOsClass(), displayNumber) {}

const CLSID& CFlatPanelDevice::ClassId() {
    return CLSID_FlatPanelDevice;
}

// A flat panel is saved with the monitor's description.
const char* CFlatPanelDevice::Description() {
    return "Monitor";
}

std::span<const StoredValue<CFlatPanelDevice>> CFlatPanelDevice::StoredValues() {
    static const StoredValue<CFlatPanelDevice> values[] = {
        {"Gamma", &CFlatPanelDevice::gamma_},
        {"Scaling", &CFlatPanelDevice::scaling_},
        {"Orientation", &CFlatPanelDevice::orientation_},
    };
    return values;
}

std::span<const StatusAnswer> CFlatPanelDevice::StatusAnswers() {
    static const StatusAnswer answers[] = {
        {kChannelInactive, S_OK, REASON_DEVICE_INACTIVE},
        {kChannelNoConfigManager, S_FALSE, REASON_NO_CONFIG_MANAGER},
        {kChannelNoOutputState, S_FALSE, REASON_DEVICE_ABSENT},
    };
    return answers;
}

// The capability block is the channel's before the panel settings are read: a loaded or cloned
// panel has an all-zero copy, which would make every capability look missing and replace the
// held gamma, scaling and orientation by the panel's current ones before they are sent.
HRESULT CFlatPanelDevice::Apply(DWORD) {
    DetectBeforeSending();
    if (platformClass_ == kOsUnknown || !OpenOrInactive()) {
        return E_UNEXPECTED;
    }
    TakeChannelCapabilities();
    // Scaling and orientation are set only where the panel has their control: without it the
    // refusal would end Apply before the other one is set, although its value was just taken
    // from the panel and has nothing to send.
    if (ReadPanelSettings() != S_OK || SetGamma(gamma_, TRUE) != S_OK ||
        (HasScaling() == S_OK && SetScaling(scaling_, TRUE) != S_OK) ||
        (HasOrientation() == S_OK && SetOrientation(orientation_, TRUE) != S_OK)) {
        return E_UNEXPECTED;
    }
    return S_OK;
}

HRESULT CFlatPanelDevice::ReadHardware(DWORD) {
    state_ = kStateRead;
    Detect();
    if (!OpenOrInactive()) {
        return E_UNEXPECTED;
    }
    CFlatPanelChannel& channel = DeviceChannel();
    channel.GetOutputState(&outputState_);
    TakeChannelCapabilities();
    channel.GetGamma(&gamma_);
    scaling_ = PanelControlBit(kScalingBit);
    orientation_ = PanelControlBit(kOrientationBit);
    TakeCachedMode();
    return S_OK;
}

HRESULT CFlatPanelDevice::GetMaxResolution(LONG* width, LONG* height) {
    return MaxResolutionOnUnit(width, height, kUnitFlatPanel);
}

LONG CFlatPanelDevice::PanelControlBit(DWORD bit) const {
    return (DeviceChannel().GetPanelControl() & bit) != 0 ? 1 : 0;
}

HRESULT CFlatPanelDevice::OrIntoPanelControl(DWORD bit, LONG value) {
    return NeedsPanelFeature(bit, [&] {
        if (value == 1) {
            CFlatPanelChannel& channel = DeviceChannel();
            channel.SetPanelControl(channel.GetPanelControl() | bit);
        }
        return S_OK;
    });
}

HRESULT CFlatPanelDevice::GivePanelControl(DWORD bit, LONG* value) const {
    return NeedsPanelFeature(bit, [&] { return Give(value, PanelControlBit(bit)); });
}

// The apply flag is not used: the word is never sent.
HRESULT CFlatPanelDevice::SetScaling(LONG value, BOOL) {
    return OrIntoPanelControl(kScalingBit, value);
}

HRESULT CFlatPanelDevice::GetScaling(LONG* value) {
    return GivePanelControl(kScalingBit, value);
}

HRESULT CFlatPanelDevice::Reserved1(DWORD, DWORD) {
    return E_NOTIMPL;
}

HRESULT CFlatPanelDevice::SetOrientation(LONG value, BOOL) {
    return OrIntoPanelControl(kOrientationBit, value);
}

HRESULT CFlatPanelDevice::GetOrientation(LONG* value) {
    return GivePanelControl(kOrientationBit, value);
}

HRESULT CFlatPanelDevice::Reserved2(DWORD, DWORD) {
    return E_NOTIMPL;
}

HRESULT CFlatPanelDevice::GetOutputMode(DWORD* code) {
    return GetTwoBitOutputMode(code);
}

HRESULT CFlatPanelDevice::SetOutputMode(DWORD code, BOOL apply) {
    return SetTwoBitOutputMode(code, apply);
}

HRESULT CFlatPanelDevice::EnumOutputMode(DWORD* code, DWORD* index) {
    return EnumTwoBitOutputMode(code, index);
}

HRESULT CFlatPanelDevice::MoveUp(BOOL fine) {
    return NeedsPosition([&] { return Move(0, -VerticalStep(fine)); });
}

HRESULT CFlatPanelDevice::MoveDown(BOOL fine) {
    return NeedsPosition([&] { return Move(0, VerticalStep(fine)); });
}

HRESULT CFlatPanelDevice::MoveLeft(BOOL fine) {
    return NeedsPosition([&] { return Move(-HorizontalStep(fine), 0); });
}

HRESULT CFlatPanelDevice::MoveRight(BOOL fine) {
    return NeedsPosition([&] { return Move(HorizontalStep(fine), 0); });
}

HRESULT CFlatPanelDevice::Reserved3(DWORD) {
    return S_OK;
}

// A setting whose control is missing takes the channel's value; the others keep the stored one.
HRESULT CFlatPanelDevice::ReadPanelSettings() {
    if (HasGamma() != S_OK) {
        DeviceChannel().GetGamma(&gamma_);
    }
    if (HasScaling() != S_OK) {
        scaling_ = PanelControlBit(kScalingBit);
    }
    if (HasOrientation() != S_OK) {
        orientation_ = PanelControlBit(kOrientationBit);
    }
    return S_OK;
}

HRESULT CFlatPanelDevice::ApplyPanelSettings(BOOL withGamma) {
    SetScaling(scaling_, TRUE);
    SetOrientation(orientation_, TRUE);
    if (withGamma && !DeviceChannel().SetGamma(gamma_, true)) {
        return E_UNEXPECTED;
    }
    return S_OK;
}

HRESULT CFlatPanelDevice::EnumRefreshRates(LONG*, DWORD_PTR*, LONG, DWORD, DWORD) {
    return E_NOTIMPL;
}

HRESULT CFlatPanelDevice::EnumColourDepths(LONG*, DWORD_PTR*, DWORD, DWORD) {
    return E_NOTIMPL;
}

HRESULT CFlatPanelDevice::EnumResolutions(LONG*, LONG*, DWORD_PTR*, DWORD) {
    return E_NOTIMPL;
}

HRESULT CFlatPanelDevice::Reserved4(DWORD, DWORD) {
    return E_NOTIMPL;
}

HRESULT CFlatPanelDevice::Reserved5(DWORD, DWORD, DWORD) {
    return E_NOTIMPL;
}

HRESULT CFlatPanelDevice::Reserved6(DWORD, DWORD, DWORD, DWORD) {
    return S_OK;
}

HRESULT CFlatPanelDevice::HasOrientation() {
    return NeedsPanelFeature(kOrientationBit, [] { return S_OK; });
}

HRESULT CFlatPanelDevice::HasScaling() {
    return NeedsPanelFeature(kScalingBit, [] { return S_OK; });
}

HRESULT CFlatPanelDevice::IsPositionSupported() {
    return PositionSupported();
}

HRESULT CFlatPanelDevice::HasGamma() {
    return Gated(kCapabilityWord, DLCAPS_GAMMA, [] { return S_OK; });
}

// Every outcome is also written to the debug output, one call per message.
HRESULT CFlatPanelDevice::LCDFunction(DWORD command, LONG* value) {
    if ((CapabilityWordAt(kCapabilityWord) & DLCAPS_ONOFF) == 0) {
        SayBetweenStars("LCDFunction returning unexpectedly - DLCAPS_ONOFF not present in LCD "
                        "sCaps structure.\n");
        return E_UNEXPECTED;
    }
    switch (command) {
    case kLcdForceOn:
        SayBetweenStars("LCDFunction calling driver function LCDCONTROL_FORCEON\n");
        break;
    case kLcdForceOff:
        SayBetweenStars("LCDFunction calling driver function LCDCONTROL_FORCEOFF\n");
        break;
    case kLcdSense:
        SayBetweenStars("LCDFunction calling driver function LCDCONTROL_SENSE\n");
        break;
    default:
        SayBetweenStars("LCDFunction passed unknown command\n");
        break;
    }
    DWORD answer = 0xFFFFFFFF;
    if (command == kLcdSense && value != nullptr) {
        *value = -1;
    }
    if (!DeviceChannel().LcdControl(command, &answer)) {
        SayBetweenStars("LCDFunction driver escape command returned FAILURE\n");
        return E_UNEXPECTED;
    }
    Say(kStars);
    Say("LCDFunction driver escape command returned SUCCESS\n");
    if (command == kLcdSense) {
        if (value != nullptr) {
            *value = static_cast<LONG>(answer);
        }
        Say(answer != 0 ? "Sense for LCD returned TRUE\n" : "Sense for LCD returned FALSE\n");
    }
    Say(kStars);
    return S_OK;
}
