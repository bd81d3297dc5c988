#include "tools/zvctl/device_settings.h"

#include <utility>
#include <vector>

#include "include/zvdevices.h"

#include "tools/zvctl/command_error.h"
#include "tools/zvctl/value_text.h"

using nlohmann::json;

namespace {

// The device-specific interface behind the IUnknown a setting is handed.
template <class I> I* As(IUnknown* device) {
    return static_cast<I*>(device);
}

// A size as `get` writes it.
std::string SizeText(const std::string& text, const std::string& what) {
    auto [width, height] = ValueText::Size(text, what);
    return std::to_string(width) + "x" + std::to_string(height);
}

template <class I>
json Range(IUnknown* device, HRESULT (STDMETHODCALLTYPE I::*range)(LONG*, DWORD*)) {
    LONG bounds[3] = {};
    for (DWORD index = 0; index < 3; ++index) {
        DWORD in = index;
        if ((As<I>(device)->*range)(&bounds[index], &in) != S_OK) {
            return nullptr;
        }
    }
    return {{"minimum", bounds[0]}, {"maximum", bounds[1]}, {"step", bounds[2]}};
}

template <class I>
Setting Number(const char* name, const char* unit, HRESULT (STDMETHODCALLTYPE I::*get)(LONG*),
               HRESULT (STDMETHODCALLTYPE I::*set)(LONG, BOOL),
               HRESULT (STDMETHODCALLTYPE I::*range)(LONG*, DWORD*) = nullptr) {
    Setting setting;
    setting.name = name;
    setting.unit = unit;
    setting.get = [get](IUnknown* device) -> json {
        LONG value = 0;
        return (As<I>(device)->*get)(&value) == S_OK ? json(value) : json(nullptr);
    };
    std::string what = name;
    setting.set = [set, what](IUnknown* device, const std::string& text, BOOL apply) {
        return (As<I>(device)->*set)(ValueText::Number(text, what), apply);
    };
    setting.expect = [what](const std::string& text) -> json {
        return ValueText::Number(text, what);
    };
    setting.choices = [range](IUnknown* device) -> json {
        return range == nullptr ? json(nullptr) : Range<I>(device, range);
    };
    return setting;
}

template <class I>
Setting Code(const char* name, CodeNames::Kind kind, HRESULT (STDMETHODCALLTYPE I::*get)(DWORD*),
             HRESULT (STDMETHODCALLTYPE I::*set)(DWORD, BOOL),
             HRESULT (STDMETHODCALLTYPE I::*enumerate)(DWORD*, DWORD*)) {
    Setting setting;
    setting.name = name;
    setting.codes = kind;
    setting.get = [get, kind](IUnknown* device) -> json {
        DWORD code = 0;
        return (As<I>(device)->*get)(&code) == S_OK ? json(CodeNames::Name(kind, code))
                                                    : json(nullptr);
    };
    std::string what = name;
    auto parse = [kind, what](const std::string& text) {
        std::optional<DWORD> code = CodeNames::Parse(kind, text);
        if (!code) {
            throw CommandError::BadInput(what + ": \"" + text + "\" is not one of " +
                                         CodeNames::List(kind));
        }
        return *code;
    };
    setting.set = [set, parse](IUnknown* device, const std::string& text, BOOL apply) {
        return (As<I>(device)->*set)(parse(text), apply);
    };
    setting.expect = [parse, kind](const std::string& text) -> json {
        return CodeNames::Name(kind, parse(text));
    };
    setting.choices = [enumerate, kind](IUnknown* device) -> json {
        // Enumerations end with E_UNEXPECTED; the bound keeps a device that never ends it from
        // holding the command.
        json codes = json::array();
        DWORD code = 0, cursor = 0;
        for (int guard = 0; guard < 64 && (As<I>(device)->*enumerate)(&code, &cursor) == S_OK;
             ++guard) {
            codes.push_back(CodeNames::Name(kind, code));
        }
        return codes;
    };
    return setting;
}

template <class I>
Setting Size(const char* name, HRESULT (STDMETHODCALLTYPE I::*get)(LONG*, LONG*),
             HRESULT (STDMETHODCALLTYPE I::*set)(LONG, LONG, BOOL)) {
    Setting setting;
    setting.name = name;
    setting.unit = "pixels";
    setting.get = [get](IUnknown* device) -> json {
        LONG width = 0, height = 0;
        return (As<I>(device)->*get)(&width, &height) == S_OK
                   ? json(std::to_string(width) + "x" + std::to_string(height))
                   : json(nullptr);
    };
    std::string what = name;
    setting.set = [set, what](IUnknown* device, const std::string& text, BOOL apply) {
        auto [width, height] = ValueText::Size(text, what);
        return (As<I>(device)->*set)(width, height, apply);
    };
    setting.expect = [what](const std::string& text) -> json { return SizeText(text, what); };
    setting.choices = [](IUnknown*) -> json { return nullptr; };
    return setting;
}

// The refresh rate comes with its kind (the "RefreshFlags" byte).
template <class I>
Setting Refresh(HRESULT (STDMETHODCALLTYPE I::*get)(LONG*, BYTE*),
                HRESULT (STDMETHODCALLTYPE I::*set)(LONG, BOOL)) {
    Setting setting;
    setting.name = "refresh";
    setting.unit = "Hz";
    setting.get = [get](IUnknown* device) -> json {
        LONG rate = 0;
        BYTE kind = 0;
        return (As<I>(device)->*get)(&rate, &kind) == S_OK ? json(rate) : json(nullptr);
    };
    setting.set = [set](IUnknown* device, const std::string& text, BOOL apply) {
        return (As<I>(device)->*set)(ValueText::Number(text, "refresh"), apply);
    };
    setting.expect = [](const std::string& text) -> json {
        return ValueText::Number(text, "refresh");
    };
    setting.choices = [](IUnknown*) -> json { return nullptr; };
    return setting;
}

// The monitor's DirectDraw mode is read as two LONGs and set as two DWORDs.
Setting DirectDrawMode() {
    Setting setting;
    setting.name = "ddraw-mode";
    setting.unit = "pixels";
    setting.get = [](IUnknown* device) -> json {
        LONG width = 0, height = 0;
        return As<IMonitorDevice>(device)->GetDirectDrawMode(&width, &height) == S_OK
                   ? json(std::to_string(width) + "x" + std::to_string(height))
                   : json(nullptr);
    };
    setting.set = [](IUnknown* device, const std::string& text, BOOL apply) {
        auto [width, height] = ValueText::Size(text, "ddraw-mode");
        return As<IMonitorDevice>(device)->SetDirectDrawMode(static_cast<DWORD>(width),
                                                             static_cast<DWORD>(height), apply);
    };
    setting.expect = [](const std::string& text) -> json { return SizeText(text, "ddraw-mode"); };
    setting.choices = [](IUnknown*) -> json { return nullptr; };
    return setting;
}

using Kind = CodeNames::Kind;

// A setting stored as one number under the value name.
Setting Stored(Setting setting, const char* value) {
    setting.fromStore = [value](const Setting::StoredNumber& number) -> json {
        std::optional<DWORD> stored = number(value);
        return stored ? json(static_cast<LONG>(*stored)) : json(nullptr);
    };
    return setting;
}

// A size stored as two numbers.
Setting StoredSize(Setting setting, const char* width, const char* height) {
    setting.fromStore = [width, height](const Setting::StoredNumber& number) -> json {
        std::optional<DWORD> x = number(width), y = number(height);
        return x && y ? json(std::to_string(static_cast<LONG>(*x)) + "x" +
                             std::to_string(static_cast<LONG>(*y)))
                      : json(nullptr);
    };
    return setting;
}

// A code stored as the driver's value: the pairs {driver value, code}; `mask` picks the bits
// that count.
Setting StoredCode(Setting setting, const char* value, std::vector<std::pair<DWORD, DWORD>> codes,
                   DWORD mask = 0xFFFFFFFF) {
    const CodeNames::Kind kind = *setting.codes;
    setting.fromStore = [value, codes, mask, kind](const Setting::StoredNumber& number) -> json {
        std::optional<DWORD> stored = number(value);
        if (!stored) {
            return nullptr;
        }
        for (const auto& [driver, code] : codes) {
            if ((*stored & mask) == driver) {
                return CodeNames::Name(kind, code);
            }
        }
        return "driver value " + std::to_string(*stored);
    };
    return setting;
}

const std::vector<std::pair<DWORD, DWORD>> kStoredSignals = {{0, SIGNAL_FIRST}, {1, SIGNAL_SECOND}};

const std::vector<Setting>& MonitorSettings() {
    using I = IMonitorDevice;
    static const std::vector<Setting> table = {
        Stored(Number<I>("depth", "bits per pixel", &I::GetColourDepth, &I::SetColourDepth),
               "ColourDepth"),
        StoredSize(Size<I>("resolution", &I::GetResolution, &I::SetResolution), "ResolutionX",
                   "ResolutionY"),
        Stored(Refresh<I>(&I::GetRefreshRate, &I::SetRefreshRate), "RefreshRate"),
        Stored(Number<I>("gamma", "driver units", &I::GetGamma, &I::SetGamma, &I::GetGammaRange),
               "Gamma"),
        Code<I>("output", Kind::OutputMode, &I::GetOutputMode, &I::SetOutputMode,
                &I::EnumOutputMode),
        DirectDrawMode(),
    };
    return table;
}

const std::vector<Setting>& FlatPanelSettings() {
    using I = IFlatPanelDevice;
    static const std::vector<Setting> table = {
        Number<I>("depth", "bits per pixel", &I::GetColourDepth, &I::SetColourDepth),
        Size<I>("resolution", &I::GetResolution, &I::SetResolution),
        Refresh<I>(&I::GetRefreshRate, &I::SetRefreshRate),
        Stored(Number<I>("gamma", "driver units", &I::GetGamma, &I::SetGamma, &I::GetGammaRange),
               "Gamma"),
        Code<I>("output", Kind::OutputMode, &I::GetOutputMode, &I::SetOutputMode,
                &I::EnumOutputMode),
        Stored(Number<I>("scaling", "driver units", &I::GetScaling, &I::SetScaling), "Scaling"),
        Stored(Number<I>("orientation", "driver units", &I::GetOrientation, &I::SetOrientation),
               "Orientation"),
    };
    return table;
}

const std::vector<Setting>& TvOutSettings() {
    using I = ITvOutDevice;
    static const std::vector<Setting> table = {
        Stored(Number<I>("brightness", "driver units", &I::GetBrightness, &I::SetBrightness,
                         &I::GetBrightnessRange),
               "Brightness"),
        Stored(Number<I>("contrast", "driver units", &I::GetContrast, &I::SetContrast,
                         &I::GetContrastRange),
               "Contrast"),
        Stored(Number<I>("saturation", "driver units", &I::GetSaturation, &I::SetSaturation,
                         &I::GetSaturationRange),
               "Saturation"),
        Stored(Number<I>("hue", "driver units", &I::GetHue, &I::SetHue, &I::GetHueRange), "Hue"),
        Stored(Number<I>("gamma", "driver units", &I::GetGamma, &I::SetGamma, &I::GetGammaRange),
               "Gamma"),
        Stored(Number<I>("sharpness", "driver units", &I::GetSharpness, &I::SetSharpness,
                         &I::GetSharpnessRange),
               "Sharpness"),
        Stored(Number<I>("flicker-filter", "driver units", &I::GetFlickerFilter,
                         &I::SetFlickerFilter, &I::GetFlickerFilterRange),
               "FlickerFilter"),
        StoredCode(Code<I>("signal", Kind::Signal, &I::GetSignal, &I::SetSignal, &I::EnumSignal),
                   "Signal", kStoredSignals),
        StoredCode(Code<I>("system", Kind::TvSystem, &I::GetSystem, &I::SetSystem, &I::EnumSystem),
                   "System",
                   {{0, TV_SYSTEM_1041},
                    {1, TV_SYSTEM_1047},
                    {2, TV_SYSTEM_1048},
                    {3, TV_SYSTEM_1049},
                    {0x20000004, TV_SYSTEM_NTSC_M},
                    {0x20000005, TV_SYSTEM_NTSC_M_J}}),
        StoredCode(Code<I>("scan-mode", Kind::ScanMode, &I::GetScanMode, &I::SetScanMode,
                           &I::EnumScanMode),
                   "ScanMode", {{0x80000000, SCAN_MODE_1061}, {0, SCAN_MODE_1060}}, 0x80000000),
        Code<I>("output", Kind::OutputMode, &I::GetOutputMode, &I::SetOutputMode,
                &I::EnumOutputMode),
    };
    return table;
}

const std::vector<Setting>& VideoInSettings() {
    using I = IVideoInDevice;
    static const std::vector<Setting> table = {
        Stored(Number<I>("brightness", "proc-amp units", &I::GetBrightness, &I::SetBrightness,
                         &I::GetBrightnessRange),
               "Brightness"),
        Stored(Number<I>("contrast", "proc-amp units", &I::GetContrast, &I::SetContrast,
                         &I::GetContrastRange),
               "Contrast"),
        Stored(Number<I>("saturation", "proc-amp units", &I::GetSaturation, &I::SetSaturation,
                         &I::GetSaturationRange),
               "Saturation"),
        Stored(Number<I>("hue", "proc-amp units", &I::GetHue, &I::SetHue, &I::GetHueRange), "Hue"),
        StoredCode(Code<I>("signal", Kind::Signal, &I::GetSignal, &I::SetSignal, &I::EnumSignal),
                   "Signal", kStoredSignals),
        StoredCode(
            Code<I>("standard", Kind::TvSystem, &I::GetSystem, &I::SetSystem, &I::EnumSystem),
            "System",
            {{0x10, TV_SYSTEM_PAL_B},
             {0x20, TV_SYSTEM_PAL_D},
             {0x40, TV_SYSTEM_PAL_G},
             {0x80, TV_SYSTEM_PAL_H},
             {0x100, TV_SYSTEM_PAL_I},
             {0x1, TV_SYSTEM_NTSC_M},
             {0x2, TV_SYSTEM_NTSC_M_J}}),
    };
    return table;
}

struct KindInfo {
    DeviceKind kind;
    const char* name;
    const CLSID* classId;
    const IID* interfaceId;
};
const KindInfo kKinds[] = {
    {DeviceKind::Monitor, "monitor", &CLSID_MonitorDevice, &IID_IMonitorDevice},
    {DeviceKind::TvOut, "tv-out", &CLSID_TvOutDevice, &IID_ITvOutDevice},
    {DeviceKind::VideoIn, "video-in", &CLSID_VideoInDevice, &IID_IVideoInDevice},
    {DeviceKind::FlatPanel, "flat-panel", &CLSID_FlatPanelDevice, &IID_IFlatPanelDevice},
};

const KindInfo& Info(DeviceKind kind) {
    for (const KindInfo& info : kKinds) {
        if (info.kind == kind) {
            return info;
        }
    }
    return kKinds[0];
}

} // namespace

std::span<const Setting> DeviceSettings::For(DeviceKind kind) {
    switch (kind) {
    case DeviceKind::Monitor:
        return MonitorSettings();
    case DeviceKind::TvOut:
        return TvOutSettings();
    case DeviceKind::VideoIn:
        return VideoInSettings();
    case DeviceKind::FlatPanel:
        return FlatPanelSettings();
    }
    return {};
}

const Setting& DeviceSettings::Find(DeviceKind kind, const std::string& name) {
    std::string names;
    for (const Setting& setting : For(kind)) {
        if (setting.name == name) {
            return setting;
        }
        names += (names.empty() ? "" : ", ") + setting.name;
    }
    throw CommandError::BadInput(std::string("the ") + Name(kind) + " has no setting \"" + name +
                                 "\" (" + names + ")");
}

const char* DeviceSettings::Name(DeviceKind kind) {
    return Info(kind).name;
}

const CLSID& DeviceSettings::ClassId(DeviceKind kind) {
    return *Info(kind).classId;
}

const IID& DeviceSettings::InterfaceId(DeviceKind kind) {
    return *Info(kind).interfaceId;
}

std::optional<DeviceKind> DeviceSettings::FromClassId(const CLSID& id) {
    for (const KindInfo& info : kKinds) {
        if (IsEqualCLSID(*info.classId, id)) {
            return info.kind;
        }
    }
    return std::nullopt;
}

std::optional<DeviceKind> DeviceSettings::FromName(const std::string& name) {
    for (const KindInfo& info : kKinds) {
        if (name == info.name) {
            return info.kind;
        }
    }
    return std::nullopt;
}
