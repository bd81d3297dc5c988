#include "tools/zvctl/host/hardware_state.h"

#include <iterator>
#include <string>
#include <vector>

#include "sim/capture_devices.h"
#include "sim/desktop_shell.h"
#include "sim/machine.h"

using nlohmann::json;

namespace {

json ModeJson(const sim::DisplayMode& mode) {
    return {{"width", mode.width},
            {"height", mode.height},
            {"depth", mode.depth},
            {"refresh", mode.refresh},
            {"interlaced", mode.interlaced}};
}

sim::DisplayMode ModeFrom(const json& value) {
    sim::DisplayMode mode;
    mode.width = value.at("width").get<uint32_t>();
    mode.height = value.at("height").get<uint32_t>();
    mode.depth = value.at("depth").get<uint32_t>();
    mode.refresh = value.at("refresh").get<int32_t>();
    mode.interlaced = value.at("interlaced").get<bool>();
    return mode;
}

} // namespace

json HardwareState::Capture(sim::Machine& machine) {
    json displays = json::array();
    for (size_t number = 1; number <= machine.Displays().Count(); ++number) {
        sim::DisplayDriver& display = *machine.Displays().Display(static_cast<int>(number));
        json units = json::object();
        for (const auto& [id, unit] : display.Layout().units) {
            const sim::GeometryLayout& geometry = unit.geometry;
            units[std::to_string(id)] = {
                {"outputState", unit.outputState},
                {"adjust", std::vector<int32_t>(std::begin(unit.adjust.values),
                                                std::end(unit.adjust.values))},
                {"geometry", {geometry.x, geometry.y, geometry.width, geometry.height}}};
        }
        displays.push_back({{"mode", ModeJson(display.CurrentMode())},
                            {"registryMode", ModeJson(display.RegistryMode())},
                            {"units", units}});
    }
    json filters = json::array();
    for (const char* category :
         {sim::CaptureDevices::kCaptureCategoryId, sim::CaptureDevices::kCrossbarCategoryId}) {
        const sim::CaptureDevices::Category* found = machine.Capture().FindCategory(category);
        if (found == nullptr) {
            continue;
        }
        for (const auto& filter : found->filters) {
            json procAmp = json::object();
            for (const auto& [property, setting] : filter->procAmpSettings) {
                procAmp[std::to_string(property)] = {setting.value, setting.flags};
            }
            filters.push_back({{"name", filter->friendlyName.value_or("")},
                               {"procAmp", procAmp},
                               {"routing", filter->routing},
                               {"standard", filter->standard}});
        }
    }
    json icons = json::array();
    for (const sim::DesktopIcon& icon : machine.Shell().Icons()) {
        icons.push_back({icon.label, icon.x, icon.y});
    }
    return {{"displays", displays},
            {"captureFilters", filters},
            {"desktop", {{"icons", icons}, {"autoArrange", machine.Shell().AutoArrange()}}}};
}

void HardwareState::Restore(const json& state, sim::Machine& machine) {
    const json& displays = state.at("displays");
    for (size_t i = 0; i < displays.size(); ++i) {
        sim::DisplayDriver* display = machine.Displays().Display(static_cast<int>(i + 1));
        if (display == nullptr) {
            break;
        }
        // The mode kept in the registry first (a change that updates the registry), then the
        // current one, which may differ after a change that was not stored.
        sim::ModeRequest request;
        request.depth = request.width = request.height = request.refresh = true;
        request.mode = ModeFrom(displays[i].at("registryMode"));
        display->ChangeMode(&request, sim::kCdsUpdateRegistry);
        display->Layout().current = ModeFrom(displays[i].at("mode"));
        for (const auto& [id, saved] : displays[i].at("units").items()) {
            auto unit = display->Layout().units.find(static_cast<uint32_t>(std::stoul(id)));
            if (unit == display->Layout().units.end()) {
                continue;
            }
            unit->second.outputState = saved.at("outputState").get<uint32_t>();
            const json& values = saved.at("adjust");
            for (size_t v = 0; v < values.size() && v < std::size(unit->second.adjust.values);
                 ++v) {
                unit->second.adjust.values[v] = values[v].get<int32_t>();
            }
            const json& geometry = saved.at("geometry");
            unit->second.geometry.x = geometry.at(0).get<int32_t>();
            unit->second.geometry.y = geometry.at(1).get<int32_t>();
            unit->second.geometry.width = geometry.at(2).get<int32_t>();
            unit->second.geometry.height = geometry.at(3).get<int32_t>();
        }
    }
    for (const json& saved : state.at("captureFilters")) {
        std::shared_ptr<sim::CaptureFilter> filter =
            machine.Capture().Find(saved.at("name").get<std::string>());
        if (!filter) {
            continue;
        }
        for (const auto& [property, values] : saved.at("procAmp").items()) {
            auto setting = filter->procAmpSettings.find(std::stoi(property));
            if (setting != filter->procAmpSettings.end()) {
                setting->second.value = values.at(0).get<int32_t>();
                setting->second.flags = values.at(1).get<int32_t>();
            }
        }
        filter->routing = saved.at("routing").get<std::vector<int32_t>>();
        filter->standard = saved.at("standard").get<int32_t>();
    }
    const json& desktop = state.at("desktop");
    const json& icons = desktop.at("icons");
    for (size_t i = 0; i < icons.size(); ++i) {
        machine.Shell().Move(static_cast<int>(i), icons[i].at(1).get<int32_t>(),
                             icons[i].at(2).get<int32_t>());
    }
    machine.Shell().SetAutoArrange(desktop.at("autoArrange").get<bool>());
}
