#include "sim/display_set.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <strings.h>

#include "sim/machine.h"
#include "sim/registry_store.h"

namespace sim {
namespace {

std::string ModeName(const DisplayMode& mode) {
    return std::to_string(mode.width) + "," + std::to_string(mode.height);
}

std::string RateName(const DisplayMode& mode) {
    return std::to_string(mode.refresh) + (mode.interlaced ? "i" : "");
}

// The small modes the driver lists for DirectDraw; the others are desktop modes.
bool IsDirectDrawMode(const DisplayMode& mode) {
    return mode.width <= 640 && mode.height <= 400;
}

void LayOutModes(const DisplayLayout& layout, RegistryStore& registry) {
    const std::string base = "HKEY_LOCAL_MACHINE\\" + layout.driverKey;
    // Depth-8 lists: the rates of each resolution over every depth, in order of appearance.
    std::vector<std::pair<std::string, std::string>> lists;
    for (const DisplayMode& mode : layout.modes) {
        std::string tree = IsDirectDrawMode(mode) ? "\\DDRawModes\\" : "\\Modes\\";
        std::string sizeKey = base + tree + std::to_string(mode.depth) + "\\" + ModeName(mode);
        if (layout.modeKeys == ModeKeys::Tree || mode.depth == 8) {
            registry.Create(sizeKey + "\\" + RateName(mode));
            continue;
        }
        registry.Create(sizeKey);
        std::string twin = base + tree + "8\\" + ModeName(mode);
        auto list = std::find_if(lists.begin(), lists.end(),
                                 [&twin](const auto& entry) { return entry.first == twin; });
        if (list == lists.end()) {
            lists.emplace_back(twin, RateName(mode));
        } else if (("," + list->second + ",").find("," + RateName(mode) + ",") ==
                   std::string::npos) {
            list->second += "," + RateName(mode);
        }
    }
    for (const auto& [twin, rates] : lists) {
        registry.SetString(twin, "", rates);
    }
}

} // namespace

DisplaySet::DisplaySet() {
    DisplayLayout none;
    none.driver = DriverKind::None;
    none.description.clear();
    standIn_ = std::make_shared<DisplayDriver>(std::move(none), "", nullptr);
}

bool DisplaySet::NumberedNames(const PlatformVersion& version) {
    if (version.platformId == kPlatform9x) {
        return version.major > 4 || (version.major == 4 && version.minor >= 1);
    }
    return version.platformId == kPlatformNt && version.major >= 5;
}

std::string DisplaySet::DefaultDriverKey(int number, const PlatformVersion& version) {
    char index[16];
    std::snprintf(index, sizeof index, "%04d", number - 1);
    if (version.platformId == kPlatform9x) {
        return std::string("System\\CurrentControlSet\\Services\\Class\\Display\\") + index;
    }
    if (version.major >= 5) {
        return std::string("System\\CurrentControlSet\\Control\\Video\\"
                           "{6B1E2A40-3C7D-4E58-9A1F-2D0C5B7E8F31}\\") +
               index;
    }
    return "System\\CurrentControlSet\\Services\\zvdisp\\Device" + std::to_string(number - 1);
}

DisplayDriver& DisplaySet::Add(DisplayLayout layout, const PlatformVersion& version,
                               RegistryStore& registry) {
    int number = static_cast<int>(displays_.size()) + 1;
    bool listed = false;
    for (const DisplayMode& mode : layout.modes) {
        listed = listed || mode == layout.current;
    }
    if (!listed) {
        throw std::invalid_argument("the current mode of display " + std::to_string(number) +
                                    " is not in its mode list");
    }
    if (layout.driverKey.empty()) {
        layout.driverKey = DefaultDriverKey(number, version);
    }
    std::string keyText;
    if (layout.identityKeyText) {
        keyText = *layout.identityKeyText;
    } else if (version.platformId == kPlatformNt && version.major == 4) {
        keyText = "\\Registry\\Machine\\" + layout.driverKey;
    } else {
        keyText = layout.driverKey;
    }
    if (layout.driver != DriverKind::None) {
        registry.Create("HKEY_LOCAL_MACHINE\\" + layout.driverKey);
        if (!layout.description.empty()) {
            registry.SetString("HKEY_LOCAL_MACHINE\\" + layout.driverKey, "DriverDesc",
                               layout.description);
        }
        if (layout.writeModeKeys) {
            LayOutModes(layout, registry);
        }
    }
    displays_.push_back(
        std::make_shared<DisplayDriver>(std::move(layout), std::move(keyText), &registry));
    return *displays_.back();
}

DisplayDriver* DisplaySet::Display(int number) {
    if (number < 1 || number > static_cast<int>(displays_.size())) {
        return nullptr;
    }
    return displays_[static_cast<size_t>(number - 1)].get();
}

std::shared_ptr<DisplayDriver> DisplaySet::Primary() const {
    return displays_.empty() ? standIn_ : displays_.front();
}

namespace {

// Reads a number from 1 (or 0 alone), no leading zeros or signs; *rest moves past it.
bool ReadNumber(const char** rest, int* value) {
    const char* at = *rest;
    if (*at < '1' || *at > '9') {
        if (*at == '0' && (at[1] < '0' || at[1] > '9')) {
            *value = 0;
            *rest = at + 1;
            return true;
        }
        return false;
    }
    *value = 0;
    while (*at >= '0' && *at <= '9' && *value < 1000) {
        *value = *value * 10 + (*at++ - '0');
    }
    *rest = at;
    return true;
}

} // namespace

std::shared_ptr<DisplayDriver>
DisplaySet::Numbered(const char* name, const PlatformVersion& version, const char** rest) const {
    if (name == nullptr || !NumberedNames(version) ||
        strncasecmp(name, "\\\\.\\DISPLAY", 11) != 0) {
        return nullptr;
    }
    *rest = name + 11;
    int number = 0;
    if (!ReadNumber(rest, &number) || number == 0 || number > static_cast<int>(displays_.size())) {
        return nullptr;
    }
    const std::shared_ptr<DisplayDriver>& display = displays_[static_cast<size_t>(number - 1)];
    return display->Layout().numberedNames ? display : nullptr;
}

std::shared_ptr<DisplayDriver> DisplaySet::FindDevice(const char* name,
                                                      const PlatformVersion& version) const {
    const char* rest = nullptr;
    std::shared_ptr<DisplayDriver> display = Numbered(name, version, &rest);
    return display && *rest == '\0' ? display : nullptr;
}

std::shared_ptr<DisplayDriver> DisplaySet::Find(const char* name,
                                                const PlatformVersion& version) const {
    if (name != nullptr && strcasecmp(name, "DISPLAY") == 0) {
        return Primary();
    }
    const char* rest = nullptr;
    std::shared_ptr<DisplayDriver> display = Numbered(name, version, &rest);
    if (!display || *rest == '\0') {
        return display;
    }
    if (strncasecmp(rest, "\\UNIT", 5) != 0) {
        return nullptr;
    }
    rest += 5;
    int unit = 0;
    if (!ReadNumber(&rest, &unit) || *rest != '\0' || unit >= display->Layout().unitNames) {
        return nullptr;
    }
    return display;
}

} // namespace sim
