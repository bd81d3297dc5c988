// The settings each kind of device offers through its interface: name, unit or code names, how
// to read the current value, how to set it (only storing it, or storing and applying it) and
// the values it takes (a range or a list of codes). One table drives the listings, `get` and
// `set`, so every setting is handled the same way.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "include/zvinterfaces.h"
#include "tools/zvctl/code_names.h"

enum class DeviceKind { Monitor, TvOut, VideoIn, FlatPanel };

struct Setting {
    std::string name;
    std::string unit; // empty for a setting of codes
    std::optional<CodeNames::Kind> codes;
    // For a setting among the device's stored values (a scheme holds it and applying the scheme
    // sends it): the value as `get` would give it, from the values stored in the device's key,
    // read by name (nothing when absent). Empty for a setting that is not stored.
    using StoredNumber = std::function<std::optional<DWORD>(const char* name)>;
    std::function<nlohmann::json(const StoredNumber&)> fromStore;
    // The value as the device holds it; null JSON when the device does not answer.
    std::function<nlohmann::json(IUnknown*)> get;
    // Reads the text (a CommandError for malformed text) and hands it to the device.
    std::function<HRESULT(IUnknown*, const std::string&, BOOL apply)> set;
    // What `get` answers once the device holds the value of this text (a CommandError for
    // malformed text).
    std::function<nlohmann::json(const std::string&)> expect;
    // {"minimum", "maximum", "step"} or a list of code names; null JSON when not offered.
    std::function<nlohmann::json(IUnknown*)> choices;
};

class DeviceSettings {
public:
    static std::span<const Setting> For(DeviceKind kind);
    // The setting by name, or a CommandError (bad input) that lists the kind's settings.
    static const Setting& Find(DeviceKind kind, const std::string& name);

    // The name of a kind ("monitor", "tv-out", "video-in", "flat-panel"), its class and the id
    // of its device-specific interface.
    static const char* Name(DeviceKind kind);
    static const CLSID& ClassId(DeviceKind kind);
    static const IID& InterfaceId(DeviceKind kind);
    static std::optional<DeviceKind> FromClassId(const CLSID& id);
    static std::optional<DeviceKind> FromName(const std::string& name);
};
