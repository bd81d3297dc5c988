// devices, get, set, move, resize: the devices of the cards and every setting their interfaces
// offer. `set` stores the value in the device and sends it to the hardware, or with --store-in
// only stores it in a stored object below HKEY_CURRENT_USER, which a scheme file or a later
// apply sends.
#include <cstdio>
#include <iostream>
#include <memory>

#include "tools/zvctl/command_error.h"
#include "tools/zvctl/commands.h"
#include "tools/zvctl/device_set.h"
#include "tools/zvctl/device_view.h"
#include "tools/zvctl/hex_text.h"
#include "tools/zvctl/output.h"
#include "tools/zvctl/scheme_store.h"

using nlohmann::json;

namespace {

struct DeviceOptions {
    int card = 1;
    std::string device;
    std::string setting;
    std::string value;
    std::string storeIn;
    std::string scheme;
    // Given on the command line, even as an empty text.
    CLI::Option* storeInOption = nullptr;
    CLI::Option* schemeOption = nullptr;
    bool fine = false;
    bool json = false;
};

// The value handed to the device with apply 0, and a CommandError unless the device then holds
// it: some settings are kept only when they are sent (the gamma), and storing them alone would
// store the old value under the new one's name.
void StoreOnly(Device& device, const Setting& setting, const DeviceOptions& options) {
    const json expected = setting.expect(options.value);
    HRESULT result = setting.set(device.specific.Get(), options.value, FALSE);
    if (result != S_OK) {
        throw CommandError::Failed("the " + options.device + " refused " + options.setting + " " +
                                   options.value + " (" + HexText::Result(result) + ")");
    }
    if (setting.get(device.specific.Get()) != expected) {
        throw CommandError::Failed("the " + options.device + " keeps " + options.setting +
                                   " only when it is applied; nothing stored");
    }
}

// A key of the caller's that may take the device: a path below HKEY_CURRENT_USER that holds
// nothing yet or a device of the same kind, never another object (a scheme, a card) that the
// device's values would overwrite.
void CheckStoreKey(const std::string& path, DeviceKind kind) {
    if (path.empty() || path.front() == '\\' || path.back() == '\\' ||
        path.find("\\\\") != std::string::npos) {
        throw CommandError::BadInput("--store-in: \"" + path + "\" is not a key path");
    }
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return;
    }
    char text[64] = {};
    DWORD type = 0, size = sizeof text - 1;
    const bool named = RegQueryValueExA(key, "CLSID", nullptr, &type,
                                        reinterpret_cast<LPBYTE>(text), &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    if (named && _stricmp(text, HexText::Guid(DeviceSettings::ClassId(kind)).c_str()) != 0) {
        throw CommandError::BadInput("--store-in: HKEY_CURRENT_USER\\" + path +
                                     " holds another kind of object");
    }
}

void SetValue(const DeviceOptions& options) {
    const bool inScheme = options.schemeOption->count() > 0;
    const bool inKey = options.storeInOption->count() > 0;
    if (inScheme && inKey) {
        throw CommandError::BadInput("--scheme and --store-in name two places; give one");
    }
    if (inScheme) {
        // Stored in the scheme's own device key: the rest of the scheme, its desktop layout
        // included, stays as it was.
        Held<ISchemeNode> scheme = SchemeStore::Stored(options.scheme);
        std::vector<Device> devices = DeviceSet::OfScheme(scheme.Get());
        Device& device = DeviceSet::Pick(devices, options.device, options.card);
        const Setting& setting = DeviceSettings::Find(device.kind, options.setting);
        StoreOnly(device, setting, options);
        LPSTR path = nullptr;
        if (device.persist->GetPath(&path) != S_OK || path == nullptr || path[0] == '\0') {
            throw CommandError::Failed("the scheme's " + options.device + " has no key");
        }
        const std::string key = path;
        if (device.persist->Save(key.c_str(), HKEY_CURRENT_USER) != S_OK) {
            throw CommandError::Failed("cannot store the " + options.device + " at " + key);
        }
        std::cout << options.device << " " << options.setting << " "
                  << Output::Text(setting.get(device.specific.Get())) << " stored in scheme "
                  << options.scheme << " (not applied)\n";
        return;
    }
    std::vector<Device> devices = DeviceSet::Present();
    Device& device = DeviceSet::Pick(devices, options.device, options.card);
    const Setting& setting = DeviceSettings::Find(device.kind, options.setting);
    if (!inKey) {
        HRESULT result = setting.set(device.specific.Get(), options.value, TRUE);
        if (result != S_OK) {
            throw CommandError::Failed("the " + options.device + " refused " + options.setting +
                                       " " + options.value + " (" + HexText::Result(result) + ")");
        }
        std::cout << options.device << " " << options.setting << " set to "
                  << Output::Text(setting.get(device.specific.Get())) << " and applied\n";
        return;
    }
    // Stored only, in a key of the caller's: a device already stored there is read first, so
    // the values it holds stay.
    const std::string path = options.storeIn;
    CheckStoreKey(path, device.kind);
    device.persist->Load(path.c_str(), HKEY_CURRENT_USER);
    StoreOnly(device, setting, options);
    if (device.persist->Save(path.c_str(), HKEY_CURRENT_USER) != S_OK) {
        throw CommandError::Failed("cannot store the " + options.device + " at " + path);
    }
    std::cout << options.device << " " << options.setting << " "
              << Output::Text(setting.get(device.specific.Get())) << " stored at "
              << "HKEY_CURRENT_USER\\" << path << " (not applied)\n";
}

// A step of the picture position or size, by the device's own operations.
void Step(const DeviceOptions& options, bool resize) {
    std::vector<Device> devices = DeviceSet::Present();
    Device& device = DeviceSet::Pick(devices, options.device, options.card);
    IUnknown* specific = device.specific.Get();
    const std::string& way = options.setting;
    const BOOL fine = options.fine ? TRUE : FALSE;
    HRESULT result = E_UNEXPECTED;
    bool known = true;
    auto move = [&](auto* i) {
        if (way == "up") {
            result = i->MoveUp(fine);
        } else if (way == "down") {
            result = i->MoveDown(fine);
        } else if (way == "left") {
            result = i->MoveLeft(fine);
        } else if (way == "right") {
            result = i->MoveRight(fine);
        } else {
            known = false;
        }
    };
    if (resize) {
        if (device.kind != DeviceKind::Monitor) {
            throw CommandError::BadInput("only the monitor's picture can be resized");
        }
        auto* monitor = static_cast<IMonitorDevice*>(specific);
        if (way == "narrower") {
            result = monitor->ShrinkWidth(fine);
        } else if (way == "wider") {
            result = monitor->GrowWidth(fine);
        } else if (way == "shorter") {
            result = monitor->ShrinkHeight(fine);
        } else if (way == "taller") {
            result = monitor->GrowHeight(fine);
        } else {
            known = false;
        }
    } else if (device.kind == DeviceKind::Monitor) {
        move(static_cast<IMonitorDevice*>(specific));
    } else if (device.kind == DeviceKind::FlatPanel) {
        move(static_cast<IFlatPanelDevice*>(specific));
    } else if (device.kind == DeviceKind::TvOut) {
        move(static_cast<ITvOutDevice*>(specific));
    } else {
        throw CommandError::BadInput("the video-in has no picture position");
    }
    if (!known) {
        throw CommandError::BadInput(
            "\"" + way + "\" is not one of " +
            (resize ? "narrower, wider, shorter, taller" : "up, down, left, right"));
    }
    if (result != S_OK) {
        throw CommandError::Failed("the " + options.device + " refused to " +
                                   (resize ? "resize " : "move ") + way + " (" +
                                   HexText::Result(result) + ")");
    }
    std::cout << options.device << (resize ? " picture made " : " picture moved ") << way << '\n';
}

void AddDeviceArguments(CLI::App* command, DeviceOptions& options) {
    command->add_option("device", options.device, "monitor, tv-out, video-in or flat-panel")
        ->required();
    command->add_option("--card", options.card, "card number (from 1)")->check(CLI::PositiveNumber);
}

} // namespace

void AddDeviceCommands(CLI::App& app, PlatformSession::Action& action) {
    auto options = std::make_shared<DeviceOptions>();

    CLI::App* list = app.add_subcommand(
        "devices", "list the devices of every card with Verify's answer and every setting");
    list->add_flag("--json", options->json, "print JSON");
    list->callback([options, &action] {
        action = [options] {
            PlatformSession::OnlyLooks();
            std::vector<Device> devices = DeviceSet::Present();
            json document = json::array();
            for (Device& device : devices) {
                document.push_back(DeviceView::Json(device));
            }
            Output::Print(options->json, document, DeviceView::PrintDevices);
        };
    });

    CLI::App* get = app.add_subcommand("get", "show a device's settings, or one of them");
    AddDeviceArguments(get, *options);
    get->add_option("setting", options->setting, "one setting (default: all)");
    get->add_flag("--json", options->json, "print JSON");
    get->callback([options, &action] {
        action = [options] {
            PlatformSession::OnlyLooks();
            std::vector<Device> devices = DeviceSet::Present();
            Device& device = DeviceSet::Pick(devices, options->device, options->card);
            if (!options->setting.empty()) {
                DeviceSettings::Find(device.kind, options->setting);
            }
            Output::Print(options->json, DeviceView::Json(device, options->setting),
                          DeviceView::PrintDevice);
        };
    });

    CLI::App* set = app.add_subcommand(
        "set", "set a device's setting and apply it, or with --scheme or --store-in only store it");
    AddDeviceArguments(set, *options);
    set->add_option("setting", options->setting, "the setting's name (see `zvctl get DEVICE`)")
        ->required();
    set->add_option("value", options->value, "a number, a size WIDTHxHEIGHT or a code name")
        ->required();
    options->schemeOption =
        set->add_option("--scheme", options->scheme, "only store the value, in this stored scheme");
    options->storeInOption = set->add_option(
        "--store-in", options->storeIn,
        "only store the value, as a device stored in this key below HKEY_CURRENT_USER");
    set->callback([options, &action] { action = [options] { SetValue(*options); }; });

    CLI::App* move = app.add_subcommand("move", "move a device's picture one step");
    AddDeviceArguments(move, *options);
    move->add_option("direction", options->setting, "up, down, left or right")->required();
    move->add_flag("--fine", options->fine, "the fine step");
    move->callback([options, &action] { action = [options] { Step(*options, false); }; });

    CLI::App* resize = app.add_subcommand("resize", "resize the monitor's picture one step");
    AddDeviceArguments(resize, *options);
    resize->add_option("way", options->setting, "narrower, wider, shorter or taller")->required();
    resize->add_flag("--fine", options->fine, "the fine step");
    resize->callback([options, &action] { action = [options] { Step(*options, true); }; });
}
