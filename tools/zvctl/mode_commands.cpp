// modes: what the monitor of a card lists from the driver's mode data (colour depths, the
// resolutions of a depth, the refresh rates of a mode) and the modes DirectDraw reports.
#include <iostream>
#include <memory>
#include <sstream>

#include "tools/zvctl/command_error.h"
#include "tools/zvctl/commands.h"
#include "tools/zvctl/device_set.h"
#include "tools/zvctl/output.h"
#include "tools/zvctl/value_text.h"

using nlohmann::json;

namespace {

struct ModeOptions {
    int card = 1;
    std::string depth;
    std::string size;
    bool json = false;
};

// Enumerations are bounded so that a list that never ends cannot hold the command.
constexpr int kMostEntries = 4096;

json ListModes(const ModeOptions& options) {
    LONG depth = 0, width = 0, height = 0;
    if (!options.depth.empty()) {
        depth = ValueText::Number(options.depth, "--depth");
        if (depth <= 0) {
            throw CommandError::BadInput("--depth: a colour depth is a positive number of bits");
        }
    }
    if (!options.size.empty()) {
        std::tie(width, height) = ValueText::Size(options.size, "--size");
    }
    std::vector<Device> devices = DeviceSet::Present();
    auto* monitor = static_cast<IMonitorDevice*>(
        DeviceSet::Pick(devices, "monitor", options.card).specific.Get());

    LONG currentDepth = 0, currentWidth = 0, currentHeight = 0, rate = 0;
    BYTE kind = 0;
    monitor->GetColourDepth(&currentDepth);
    monitor->GetResolution(&currentWidth, &currentHeight);
    monitor->GetRefreshRate(&rate, &kind);
    if (depth == 0) {
        depth = currentDepth;
    }
    if (width == 0) {
        width = currentWidth;
        height = currentHeight;
    }

    json depths = json::array();
    DWORD_PTR cursor = 0;
    for (LONG value = 0; depths.size() < kMostEntries &&
                         monitor->EnumColourDepths(&value, &cursor, static_cast<DWORD>(width),
                                                   static_cast<DWORD>(height)) == S_OK;) {
        depths.push_back(value);
    }
    monitor->EnumColourDepths(nullptr, &cursor, 0, 0);

    json resolutions = json::array();
    cursor = 0;
    for (LONG w = 0, h = 0;
         resolutions.size() < kMostEntries &&
         monitor->EnumResolutions(&w, &h, &cursor, static_cast<DWORD>(depth)) == S_OK;) {
        resolutions.push_back(std::to_string(w) + "x" + std::to_string(h));
    }
    monitor->EnumResolutions(nullptr, nullptr, &cursor, 0);

    // The first two entries (-1, 0) leave the choice to the driver; the rates follow.
    json rates = json::array();
    cursor = 0;
    for (LONG value = 0;
         rates.size() < kMostEntries &&
         monitor->EnumRefreshRates(&value, &cursor, depth, static_cast<DWORD>(width),
                                   static_cast<DWORD>(height)) == S_OK;) {
        if (value > 0) {
            rates.push_back(value);
        }
    }
    monitor->EnumRefreshRates(nullptr, &cursor, 0, 0, 0);

    json directDraw = json::array();
    DWORD index = 0;
    for (DWORD w = 0, h = 0; directDraw.size() < kMostEntries &&
                             monitor->EnumDirectDrawModes(&w, &h, &index, 0) == S_OK;) {
        directDraw.push_back(std::to_string(w) + "x" + std::to_string(h));
    }

    return {{"card", options.card},
            {"current",
             {{"depth", currentDepth},
              {"resolution", std::to_string(currentWidth) + "x" + std::to_string(currentHeight)},
              {"refresh", rate}}},
            {"depths", depths},
            {"resolutions", {{"depth", depth}, {"sizes", resolutions}}},
            {"refreshRates",
             {{"depth", depth},
              {"resolution", std::to_string(width) + "x" + std::to_string(height)},
              {"rates", rates}}},
            {"directDrawModes", directDraw}};
}

std::string Joined(const json& list) {
    std::string text;
    for (const json& item : list) {
        text += (text.empty() ? "" : " ") + Output::Text(item);
    }
    return text.empty() ? "(none)" : text;
}

void PrintModes(std::ostream& out, const json& modes) {
    const json& current = modes["current"];
    out << "card " << modes["card"] << " monitor: " << Output::Text(current["resolution"]) << ", "
        << current["depth"] << " bits per pixel, " << current["refresh"] << " Hz\n";
    out << "colour depths (bits per pixel): " << Joined(modes["depths"]) << '\n';
    out << "resolutions at " << modes["resolutions"]["depth"]
        << " bits per pixel: " << Joined(modes["resolutions"]["sizes"]) << '\n';
    out << "refresh rates at " << Output::Text(modes["refreshRates"]["resolution"]) << ", "
        << modes["refreshRates"]["depth"]
        << " bits per pixel (Hz): " << Joined(modes["refreshRates"]["rates"]) << '\n';
    out << "DirectDraw modes: " << Joined(modes["directDrawModes"]) << '\n';
}

} // namespace

void AddModeCommands(CLI::App& app, PlatformSession::Action& action) {
    auto options = std::make_shared<ModeOptions>();
    CLI::App* modes = app.add_subcommand(
        "modes", "list the colour depths, resolutions and refresh rates of the driver's mode "
                 "data and the DirectDraw modes");
    modes->add_option("--card", options->card, "card number (from 1)")->check(CLI::PositiveNumber);
    modes->add_option("--depth", options->depth,
                      "colour depth for the resolutions and rates (default: the current one)");
    modes->add_option("--size", options->size,
                      "resolution WIDTHxHEIGHT for the rates (default: the current one)");
    modes->add_flag("--json", options->json, "print JSON");
    modes->callback([options, &action] {
        action = [options] {
            PlatformSession::OnlyLooks();
            Output::Print(options->json, ListModes(*options), PrintModes);
        };
    });
}
