// How a device and its settings are shown: as JSON (name, value, unit or codes, range, and
// Verify's answer with the reason in words) and as text from that JSON.
#pragma once

#include <iosfwd>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/zvctl/device_set.h"

class DeviceView {
public:
    // The device with every setting, or only the one named; with Verify's answer if asked.
    static nlohmann::json Json(Device& device, const std::string& only = {}, bool verify = true);
    // Verify's answer: {"usable", "reason", "reasonText"}.
    static nlohmann::json Verified(IDisplayPersist* persist);

    static void PrintSetting(std::ostream& out, const nlohmann::json& setting);
    static void PrintDevice(std::ostream& out, const nlohmann::json& device);
    // Devices of several cards, each card under a heading.
    static void PrintDevices(std::ostream& out, const nlohmann::json& devices);
};
