#include "tools/zvctl/device_view.h"

#include <ostream>

#include "tools/zvctl/output.h"

using nlohmann::json;

json DeviceView::Verified(IDisplayPersist* persist) {
    DWORD reason = 0;
    HRESULT result = persist->Verify(0, &reason);
    return {
        {"usable", result == S_OK}, {"reason", reason}, {"reasonText", CodeNames::Reason(reason)}};
}

namespace {

json Settings(Device& device, const std::string& only) {
    json settings = json::array();
    for (const Setting& setting : DeviceSettings::For(device.kind)) {
        if (!only.empty() && setting.name != only) {
            continue;
        }
        json entry = {{"name", setting.name}, {"value", setting.get(device.specific.Get())}};
        entry[setting.codes ? "codes" : "unit"] =
            setting.codes ? setting.choices(device.specific.Get()) : json(setting.unit);
        if (!setting.codes) {
            json range = setting.choices(device.specific.Get());
            if (!range.is_null()) {
                entry["range"] = range;
            }
        }
        settings.push_back(entry);
    }
    return settings;
}

} // namespace

json DeviceView::Json(Device& device, const std::string& only, bool verify) {
    json view = {{"card", device.card},
                 {"device", DeviceSettings::Name(device.kind)},
                 {"settings", Settings(device, only)}};
    if (verify) {
        view["verify"] = Verified(device.persist.Get());
    }
    return view;
}

void DeviceView::PrintSetting(std::ostream& out, const json& setting) {
    std::string line =
        "    " + setting["name"].get<std::string>() + " = " +
        (setting["value"].is_null() ? "(not answered)" : Output::Text(setting["value"]));
    if (setting.contains("unit") && !setting["value"].is_null()) {
        line += " " + setting["unit"].get<std::string>();
    }
    if (setting.contains("range")) {
        const json& range = setting["range"];
        line += "  [" + Output::Text(range["minimum"]) + ".." + Output::Text(range["maximum"]) +
                " step " + Output::Text(range["step"]) + "]";
    }
    if (setting.contains("codes") && !setting["codes"].empty()) {
        std::string codes;
        for (const json& code : setting["codes"]) {
            codes += (codes.empty() ? "" : ", ") + code.get<std::string>();
        }
        line += "  (" + codes + ")";
    }
    out << line << '\n';
}

void DeviceView::PrintDevice(std::ostream& out, const json& device) {
    out << "  " << device["device"].get<std::string>();
    if (device.contains("verify")) {
        out << ": " << device["verify"]["reasonText"].get<std::string>();
    }
    out << '\n';
    for (const json& setting : device["settings"]) {
        PrintSetting(out, setting);
    }
}

void DeviceView::PrintDevices(std::ostream& out, const json& devices) {
    int card = 0;
    for (const json& device : devices) {
        if (device["card"].get<int>() != card) {
            card = device["card"].get<int>();
            out << "card " << card << '\n';
        }
        PrintDevice(out, device);
    }
}
