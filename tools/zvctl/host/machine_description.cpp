#include "tools/zvctl/host/machine_description.h"

#include <fstream>
#include <set>
#include <sstream>
#include <vector>

#include "sim/capture_filter.h"
#include "sim/machine_builder.h"
#include "tools/zvctl/command_error.h"

using nlohmann::json;

namespace {

// The identity the built-in capture device answers; any value does, as long as the display's
// driver translates it.
constexpr uint32_t kDefaultCaptureIdentity = 0x00C0FFEE;

const char* const kBuiltIn = R"({
  "platform": {"class": 2002},
  "displays": [
    {"driver": "family", "units": ["monitor", "tv", "flatPanel"]}
  ],
  "captureDevices": [{"name": "TZR Video Capture", "display": 1}],
  "pci": [{"vendor": 6750, "device": 263}],
  "pciHelper": true,
  "cardList": [{"name": "Orbisline 7", "vendorId": "1A5E", "deviceId": "0107"}],
  "desktop": {
    "icons": [
      {"label": "My Computer", "x": 16, "y": 16},
      {"label": "Recycle Bin", "x": 16, "y": 96},
      {"label": "My Documents", "x": 16, "y": 176}
    ]
  }
})";

// Walks a description and throws a CommandError that names the field at fault.
class Reader {
public:
    explicit Reader(std::string source) : source_(std::move(source)) {}

    [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
        throw CommandError::BadInput(source_ + ": " + (where.empty() ? "" : where + ": ") + what);
    }

    void Fields(const json& object, const std::string& where,
                std::initializer_list<const char*> known) const {
        if (!object.is_object()) {
            Fail(where, "expected an object");
        }
        std::set<std::string> names(known.begin(), known.end());
        for (const auto& item : object.items()) {
            if (names.count(item.key()) == 0) {
                Fail(where, "unknown field \"" + item.key() + "\"");
            }
        }
    }

    const json* Field(const json& object, const char* name) const {
        auto found = object.find(name);
        return found == object.end() ? nullptr : &*found;
    }

    const json& Array(const json& object, const char* name, const std::string& where) const {
        static const json empty = json::array();
        const json* value = Field(object, name);
        if (value == nullptr) {
            return empty;
        }
        if (!value->is_array()) {
            Fail(Join(where, name), "expected a list");
        }
        return *value;
    }

    // A number given as a JSON number or as a text ("0x1A5E", "6750").
    int64_t Number(const json& value, const std::string& where, int64_t low, int64_t high) const {
        int64_t number = 0;
        if (value.is_number_integer()) {
            number = value.get<int64_t>();
        } else if (value.is_string()) {
            const std::string text = value.get<std::string>();
            size_t used = 0;
            try {
                number = std::stoll(text, &used, 0);
            } catch (const std::exception&) {
                used = 0;
            }
            if (text.empty() || used != text.size()) {
                Fail(where, "\"" + text + "\" is not a number");
            }
        } else {
            Fail(where, "expected a number");
        }
        if (number < low || number > high) {
            Fail(where, std::to_string(number) + " is out of range");
        }
        return number;
    }

    int64_t Number(const json& object, const char* name, const std::string& where, int64_t low,
                   int64_t high, int64_t fallback) const {
        const json* value = Field(object, name);
        return value == nullptr ? fallback : Number(*value, Join(where, name), low, high);
    }

    std::string Text(const json& object, const char* name, const std::string& where,
                     const std::string& fallback) const {
        const json* value = Field(object, name);
        if (value == nullptr) {
            return fallback;
        }
        if (!value->is_string()) {
            Fail(Join(where, name), "expected a text");
        }
        return value->get<std::string>();
    }

    bool Flag(const json& object, const char* name, const std::string& where, bool fallback) const {
        const json* value = Field(object, name);
        if (value == nullptr) {
            return fallback;
        }
        if (!value->is_boolean()) {
            Fail(Join(where, name), "expected true or false");
        }
        return value->get<bool>();
    }

    static std::string Join(const std::string& where, const std::string& name) {
        return where.empty() ? name : where + "." + name;
    }
    static std::string Index(const std::string& where, const char* name, size_t index) {
        return Join(where, name) + "[" + std::to_string(index) + "]";
    }

private:
    std::string source_;
};

constexpr int64_t kU32 = 0xFFFFFFFFLL;
constexpr int64_t kI32Low = -0x80000000LL, kI32High = 0x7FFFFFFFLL;

sim::DisplayMode ReadMode(const Reader& reader, const json& object, const std::string& where,
                          const sim::DisplayMode& fallback) {
    reader.Fields(object, where, {"width", "height", "depth", "refresh", "interlaced"});
    sim::DisplayMode mode;
    mode.width =
        static_cast<uint32_t>(reader.Number(object, "width", where, 1, 65535, fallback.width));
    mode.height =
        static_cast<uint32_t>(reader.Number(object, "height", where, 1, 65535, fallback.height));
    mode.depth =
        static_cast<uint32_t>(reader.Number(object, "depth", where, 1, 64, fallback.depth));
    mode.refresh =
        static_cast<int32_t>(reader.Number(object, "refresh", where, 0, 1000, fallback.refresh));
    mode.interlaced = reader.Flag(object, "interlaced", where, fallback.interlaced);
    return mode;
}

sim::DisplayLayout ReadDisplay(const Reader& reader, const json& object, const std::string& where) {
    reader.Fields(object, where,
                  {"driver", "units", "description", "modes", "current", "depthChangeNeedsRestart",
                   "driverKey"});
    sim::DisplayLayout layout;
    const std::string driver = reader.Text(object, "driver", where, "family");
    if (driver == "family") {
        layout.driver = sim::DriverKind::Family;
    } else if (driver == "foreign") {
        layout.driver = sim::DriverKind::Foreign;
        layout.description = "Another maker's display adapter";
    } else if (driver == "none") {
        layout.driver = sim::DriverKind::None;
        layout.description.clear();
    } else {
        reader.Fail(Reader::Join(where, "driver"),
                    "unknown driver \"" + driver + "\" (family, foreign or none)");
    }
    if (reader.Field(object, "units") != nullptr) {
        layout.units.clear();
        const json& units = reader.Array(object, "units", where);
        for (size_t i = 0; i < units.size(); ++i) {
            const std::string unit = units[i].is_string() ? units[i].get<std::string>() : "";
            if (unit == "monitor") {
                layout.units[sim::kUnitMonitor] = sim::DisplayLayout::MonitorUnit();
            } else if (unit == "tv") {
                layout.units[sim::kUnitTv] = sim::DisplayLayout::TvUnit();
            } else if (unit == "flatPanel") {
                layout.units[sim::kUnitFlatPanel] = sim::DisplayLayout::FlatPanelUnit();
            } else {
                reader.Fail(Reader::Index(where, "units", i),
                            "unknown unit (monitor, tv or flatPanel)");
            }
        }
    }
    layout.description = reader.Text(object, "description", where, layout.description);
    layout.driverKey = reader.Text(object, "driverKey", where, layout.driverKey);
    layout.depthChangeNeedsRestart =
        reader.Flag(object, "depthChangeNeedsRestart", where, layout.depthChangeNeedsRestart);
    if (reader.Field(object, "modes") != nullptr) {
        const json& modes = reader.Array(object, "modes", where);
        if (modes.empty()) {
            reader.Fail(Reader::Join(where, "modes"), "a display needs at least one mode");
        }
        layout.modes.clear();
        for (size_t i = 0; i < modes.size(); ++i) {
            layout.modes.push_back(
                ReadMode(reader, modes[i], Reader::Index(where, "modes", i), sim::DisplayMode{}));
        }
        layout.current = layout.modes.front();
    }
    if (const json* current = reader.Field(object, "current")) {
        layout.current = ReadMode(reader, *current, Reader::Join(where, "current"), layout.current);
    }
    bool offered = false;
    for (const sim::DisplayMode& mode : layout.modes) {
        offered = offered || mode == layout.current;
    }
    if (!offered) {
        reader.Fail(Reader::Join(where, "current"), "the current mode is not one of the modes");
    }
    return layout;
}

void ReadPlatform(const Reader& reader, const json& object, sim::MachineBuilder& builder) {
    const std::string where = "platform";
    reader.Fields(object, where, {"class", "line", "major", "minor", "build"});
    if (reader.Field(object, "class") != nullptr) {
        const int64_t code = reader.Number(object, "class", where, 0, 9999, 2002);
        static const std::set<int64_t> known = {0, 1000, 1001, 1002, 2000, 2001, 2002, 2003};
        if (known.count(code) == 0) {
            reader.Fail(Reader::Join(where, "class"),
                        "unknown platform class " + std::to_string(code));
        }
        builder.PlatformClass(static_cast<int>(code));
        return;
    }
    const std::string line = reader.Text(object, "line", where, "nt");
    if (line == "nt") {
        builder.WindowsNt(
            static_cast<uint32_t>(reader.Number(object, "major", where, 3, 99, 5)),
            static_cast<uint32_t>(reader.Number(object, "minor", where, 0, 99, 0)),
            static_cast<uint32_t>(reader.Number(object, "build", where, 0, 65535, 2195)));
    } else if (line == "9x") {
        builder.Windows9x(
            static_cast<uint32_t>(reader.Number(object, "minor", where, 0, 99, 10)),
            static_cast<uint32_t>(reader.Number(object, "build", where, 0, 65535, 1998)));
    } else {
        reader.Fail(Reader::Join(where, "line"),
                    "unknown platform line \"" + line + "\" (nt or 9x)");
    }
}

void Check(const Reader& reader, const json& description, sim::MachineBuilder* builder) {
    reader.Fields(description, "",
                  {"platform", "displays", "captureDevices", "crossbarDevices", "directShow",
                   "desktop", "registry", "files", "pci", "pciHelper", "pnpHelper", "cardVxd",
                   "cardList"});
    sim::MachineBuilder scratch;
    sim::MachineBuilder& build = builder != nullptr ? *builder : scratch;
    if (const json* platform = reader.Field(description, "platform")) {
        ReadPlatform(reader, *platform, build);
    }
    if (const json* files = reader.Field(description, "files"); files != nullptr) {
        const json& list = reader.Array(description, "files", "");
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string where = Reader::Index("", "files", i);
            reader.Fields(list[i], where, {"path", "content"});
            build.File(reader.Text(list[i], "path", where, ""),
                       reader.Text(list[i], "content", where, ""));
        }
    }
    const json& registry = reader.Array(description, "registry", "");
    for (size_t i = 0; i < registry.size(); ++i) {
        const std::string where = Reader::Index("", "registry", i);
        reader.Fields(registry[i], where, {"key", "strings", "numbers"});
        const std::string key = reader.Text(registry[i], "key", where, "");
        if (key.rfind("HKEY_", 0) != 0) {
            reader.Fail(Reader::Join(where, "key"), "a full key path (HKEY_...) is needed");
        }
        build.Key(key);
        for (const char* kind : {"strings", "numbers"}) {
            const json* values = reader.Field(registry[i], kind);
            if (values == nullptr) {
                continue;
            }
            if (!values->is_object()) {
                reader.Fail(Reader::Join(where, kind), "expected an object of values");
            }
            for (const auto& item : values->items()) {
                const std::string at = Reader::Join(Reader::Join(where, kind), item.key());
                if (std::string(kind) == "strings") {
                    if (!item.value().is_string()) {
                        reader.Fail(at, "expected a text");
                    }
                    build.String(key, item.key(), item.value().get<std::string>());
                } else {
                    build.Number(key, item.key(),
                                 static_cast<uint32_t>(reader.Number(item.value(), at, 0, kU32)));
                }
            }
        }
    }
    const json& displays = reader.Array(description, "displays", "");
    std::vector<sim::DisplayLayout> layouts;
    for (size_t i = 0; i < displays.size(); ++i) {
        layouts.push_back(ReadDisplay(reader, displays[i], Reader::Index("", "displays", i)));
    }
    const json& captures = reader.Array(description, "captureDevices", "");
    for (size_t i = 0; i < captures.size(); ++i) {
        const std::string where = Reader::Index("", "captureDevices", i);
        reader.Fields(captures[i], where, {"name", "display", "identity"});
        const std::string name = reader.Text(captures[i], "name", where, "");
        if (name.empty()) {
            reader.Fail(Reader::Join(where, "name"), "a capture device needs a name");
        }
        const auto identity = static_cast<uint32_t>(
            reader.Number(captures[i], "identity", where, 0, kU32, kDefaultCaptureIdentity));
        build.CaptureDevice(sim::CaptureFilter::Capture(name, identity));
        // The driver of the display it belongs to translates its identity into the display's
        // own, which is how the video input proves the match.
        if (const json* display = reader.Field(captures[i], "display")) {
            const int64_t number = reader.Number(*display, Reader::Join(where, "display"), 1,
                                                 static_cast<int64_t>(layouts.size()));
            sim::DisplayLayout& layout = layouts[static_cast<size_t>(number - 1)];
            layout.videoTranslations.push_back({identity, 1, layout.identityValue});
        }
    }
    for (const sim::DisplayLayout& layout : layouts) {
        build.Display(layout);
    }
    const json& crossbars = reader.Array(description, "crossbarDevices", "");
    for (size_t i = 0; i < crossbars.size(); ++i) {
        const std::string where = Reader::Index("", "crossbarDevices", i);
        reader.Fields(crossbars[i], where, {"name"});
        build.CrossbarDevice(
            sim::CaptureFilter::Crossbar(reader.Text(crossbars[i], "name", where, "")));
    }
    if (!reader.Flag(description, "directShow", "", true)) {
        build.NoDirectShow();
    }
    const json& pci = reader.Array(description, "pci", "");
    for (size_t i = 0; i < pci.size(); ++i) {
        const std::string where = Reader::Index("", "pci", i);
        reader.Fields(pci[i], where, {"vendor", "device"});
        build.Pci(static_cast<uint32_t>(reader.Number(pci[i], "vendor", where, 0, 0xFFFF, 0)),
                  static_cast<uint32_t>(reader.Number(pci[i], "device", where, 0, 0xFFFF, 0)));
    }
    if (reader.Flag(description, "pciHelper", "", false)) {
        build.PciHelper();
    }
    if (reader.Flag(description, "pnpHelper", "", false)) {
        build.PnpHelper();
    }
    const json& vxds = reader.Array(description, "cardVxd", "");
    for (size_t i = 0; i < vxds.size(); ++i) {
        const std::string where = Reader::Index("", "cardVxd", i);
        reader.Fields(vxds[i], where, {"display", "name"});
        build.CardVxd(static_cast<int>(reader.Number(vxds[i], "display", where, 1,
                                                     static_cast<int64_t>(displays.size()), 1)),
                      reader.Text(vxds[i], "name", where, "ZVMINI.VXD"));
    }
    const json& cards = reader.Array(description, "cardList", "");
    for (size_t i = 0; i < cards.size(); ++i) {
        const std::string where = Reader::Index("", "cardList", i);
        reader.Fields(cards[i], where, {"name", "vendorId", "deviceId", "mfg", "deviceDesc"});
        sim::SupportedCard card;
        card.name = reader.Text(cards[i], "name", where, card.name);
        auto optional = [&](const char* name) -> std::optional<std::string> {
            if (reader.Field(cards[i], name) == nullptr) {
                return std::nullopt;
            }
            return reader.Text(cards[i], name, where, "");
        };
        card.vendorId = optional("vendorId");
        card.deviceId = optional("deviceId");
        card.mfg = optional("mfg");
        card.deviceDesc = optional("deviceDesc");
        build.CardListEntry(card);
    }
    if (const json* desktop = reader.Field(description, "desktop")) {
        reader.Fields(*desktop, "desktop", {"icons", "autoArrange"});
        build.Shell();
        const json& icons = reader.Array(*desktop, "icons", "desktop");
        for (size_t i = 0; i < icons.size(); ++i) {
            const std::string where = Reader::Index("desktop", "icons", i);
            reader.Fields(icons[i], where, {"label", "x", "y"});
            build.DesktopIcon(
                reader.Text(icons[i], "label", where, ""),
                static_cast<int32_t>(reader.Number(icons[i], "x", where, kI32Low, kI32High, 0)),
                static_cast<int32_t>(reader.Number(icons[i], "y", where, kI32Low, kI32High, 0)));
        }
        build.AutoArrange(reader.Flag(*desktop, "autoArrange", "desktop", false));
    }
}

} // namespace

MachineDescription MachineDescription::BuiltIn() {
    return FromJson(json::parse(kBuiltIn), "built-in machine");
}

MachineDescription MachineDescription::FromFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    if (!file || file.bad()) {
        throw CommandError::BadInput("cannot read the machine file " + path);
    }
    json description = json::parse(text.str(), nullptr, false);
    if (description.is_discarded()) {
        throw CommandError::BadInput(path + ": not valid JSON");
    }
    return FromJson(description, path);
}

MachineDescription MachineDescription::FromJson(const json& description,
                                                const std::string& source) {
    // Laid out once on a builder that is thrown away, so every error shows before anything is
    // installed.
    try {
        Check(Reader(source), description, nullptr);
    } catch (const CommandError&) {
        throw;
    } catch (const std::exception& error) {
        throw CommandError::BadInput(source + ": " + error.what());
    }
    return MachineDescription(description);
}

void MachineDescription::LayOut(sim::MachineBuilder& builder) const {
    Check(Reader("machine"), json_, &builder);
}
