// Commands on schemes: show the system scheme or a stored one, list, save, apply (or only show
// what applying would change), delete, match against the hardware, scheme files, and REGEDIT4
// export and import so that schemes move between machines.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "tools/zvctl/card_view.h"
#include "tools/zvctl/command_error.h"
#include "tools/zvctl/commands.h"
#include "tools/zvctl/device_set.h"
#include "tools/zvctl/device_view.h"
#include "tools/zvctl/exports.h"
#include "tools/zvctl/hex_text.h"
#include "tools/zvctl/output.h"
#include "tools/zvctl/reg_text.h"
#include "tools/zvctl/scheme_store.h"

using nlohmann::json;

namespace {

struct SchemeOptions {
    std::string name;
    std::string file;
    std::string as;
    bool replace = false;
    bool dryRun = false;
    bool json = false;
};

// The numbers stored in the key a device was loaded from.
Setting::StoredNumber StoredValues(Device& device) {
    LPSTR path = nullptr;
    std::string key;
    if (device.persist->GetPath(&path) == S_OK && path != nullptr) {
        key = path;
    }
    return [key](const char* name) -> std::optional<DWORD> {
        HKEY opened = nullptr;
        if (key.empty() ||
            RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) {
            return std::nullopt;
        }
        DWORD type = 0, number = 0, size = sizeof number;
        LONG status = RegQueryValueExA(opened, name, nullptr, &type,
                                       reinterpret_cast<LPBYTE>(&number), &size);
        RegCloseKey(opened);
        if (status != ERROR_SUCCESS || type != REG_DWORD) {
            return std::nullopt;
        }
        return number;
    };
}

// A stored device's stored settings, as its key holds them.
json StoredJson(Device& device) {
    Setting::StoredNumber stored = StoredValues(device);
    json settings = json::array();
    for (const Setting& setting : DeviceSettings::For(device.kind)) {
        if (setting.fromStore) {
            json entry = {{"name", setting.name}, {"value", setting.fromStore(stored)}};
            if (!setting.codes) {
                entry["unit"] = setting.unit;
            }
            settings.push_back(entry);
        }
    }
    return {{"card", device.card},
            {"device", DeviceSettings::Name(device.kind)},
            {"settings", settings}};
}

// The scheme with its cards and their devices. A stored scheme shows only the values it stores;
// the live one shows every setting and what Verify says of each part.
json SchemeJson(ISchemeNode* scheme, bool live) {
    json view = {
        {"name", live ? std::string(SchemeStore::kSystemName) : SchemeStore::NameOf(scheme)},
        {"live", live}};
    json cards = json::array();
    std::vector<Held<IDisplayNode>> held = SchemeStore::Cards(scheme);
    for (size_t i = 0; i < held.size(); ++i) {
        json card = CardView::Json(held[i].Get(), static_cast<int>(i + 1), live);
        json devices = json::array();
        for (Device& device : DeviceSet::OfCard(held[i].Get(), static_cast<int>(i + 1))) {
            devices.push_back(live ? DeviceView::Json(device) : StoredJson(device));
        }
        card["devices"] = devices;
        cards.push_back(card);
    }
    view["cards"] = cards;
    return view;
}

void PrintScheme(std::ostream& out, const json& scheme) {
    out << scheme["name"].get<std::string>() << (scheme["live"].get<bool>() ? " (live)" : "")
        << '\n';
    for (const json& card : scheme["cards"]) {
        CardView::PrintHeading(out, card);
        for (const json& device : card["devices"]) {
            DeviceView::PrintDevice(out, device);
        }
    }
}

// What applying the stored scheme would change on the hardware now: each stored setting whose
// live value differs, and each stored device the hardware lacks.
json Changes(ISchemeNode* stored) {
    std::vector<Device> target = DeviceSet::OfScheme(stored);
    Held<ISchemeNode> system = SchemeStore::System();
    std::vector<Device> live = DeviceSet::OfScheme(system.Get());
    json changes = json::array();
    int same = 0, unknown = 0;
    for (Device& device : target) {
        auto found = std::find_if(live.begin(), live.end(), [&](const Device& present) {
            return present.kind == device.kind && present.card == device.card;
        });
        const json verify =
            found == live.end() ? json(nullptr) : DeviceView::Verified(found->persist.Get());
        if (found == live.end() || !verify["usable"].get<bool>()) {
            changes.push_back(
                {{"card", device.card},
                 {"device", DeviceSettings::Name(device.kind)},
                 {"missing", verify.is_null() ? "not present" : verify["reasonText"]}});
            continue;
        }
        Setting::StoredNumber stored = StoredValues(device);
        for (const Setting& setting : DeviceSettings::For(device.kind)) {
            if (!setting.fromStore) {
                continue;
            }
            json to = setting.fromStore(stored);
            json from = setting.get(found->specific.Get());
            if (to == from) {
                ++same;
                continue;
            }
            // A live value the device does not answer cannot be compared.
            if (from.is_null()) {
                ++unknown;
                continue;
            }
            changes.push_back({{"card", device.card},
                               {"device", DeviceSettings::Name(device.kind)},
                               {"setting", setting.name},
                               {"from", from},
                               {"to", to}});
        }
    }
    return {{"changes", changes}, {"unchanged", same}, {"unreadable", unknown}};
}

void PrintChanges(std::ostream& out, const json& plan) {
    for (const json& change : plan["changes"]) {
        out << "card " << change["card"] << " " << change["device"].get<std::string>();
        if (change.contains("missing")) {
            out << ": " << change["missing"].get<std::string>()
                << ", its settings would not take effect\n";
            continue;
        }
        out << " " << change["setting"].get<std::string>() << ": " << Output::Text(change["from"])
            << " -> " << Output::Text(change["to"]) << '\n';
    }
    out << plan["changes"].size() << " change(s), " << plan["unchanged"]
        << " setting(s) already as stored";
    if (plan["unreadable"].get<int>() > 0) {
        out << ", " << plan["unreadable"] << " the hardware does not report";
    }
    out << "; the desktop icons are restored too\n";
}

json Match() {
    json list = json::array();
    for (const std::string& name : SchemeStore::Names()) {
        Held<ISchemeNode> scheme;
        try {
            scheme = SchemeStore::Stored(name);
        } catch (const CommandError&) {
            continue; // not a scheme the library can load
        }
        json plan = Changes(scheme.Get());
        json missing = json::array();
        int changes = 0;
        for (const json& change : plan["changes"]) {
            if (change.contains("missing")) {
                missing.push_back(change["device"].get<std::string>() + " on card " +
                                  std::to_string(change["card"].get<int>()) + ": " +
                                  change["missing"].get<std::string>());
            } else {
                ++changes;
            }
        }
        // Every stored device must be there and verify.
        const bool fits = missing.empty();
        list.push_back(
            {{"name", name}, {"fits", fits}, {"missing", missing}, {"changes", changes}});
    }
    std::stable_sort(list.begin(), list.end(), [](const json& a, const json& b) {
        if (a["fits"] != b["fits"]) {
            return a["fits"].get<bool>();
        }
        return a["changes"].get<int>() < b["changes"].get<int>();
    });
    return list;
}

void PrintMatch(std::ostream& out, const json& list) {
    if (list.empty()) {
        out << "no schemes stored\n";
    }
    for (const json& entry : list) {
        out << entry["name"].get<std::string>() << ": ";
        if (entry["fits"].get<bool>()) {
            out << "fits, " << entry["changes"] << " change(s) to apply\n";
        } else {
            std::string missing;
            for (const json& device : entry["missing"]) {
                missing += (missing.empty() ? "" : ", ") + device.get<std::string>();
            }
            out << "does not fit (missing " << missing << ")\n";
        }
    }
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) {
        throw CommandError::BadInput("cannot read " + path);
    }
    return text.str();
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        throw CommandError::Failed("cannot write " + path);
    }
}

// The key a scheme file points at: section "LOCATION", key "KEY", read by the same profile call
// the library reads it with, from the file's absolute path (the library would look a bare name up
// in the Windows folder).
std::string SchemeFileKey(const std::string& absolutePath) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(absolutePath, error)) {
        throw CommandError::BadInput("cannot read " + absolutePath);
    }
    char key[MAX_PATH + 1] = {}; // one byte more than a key path may have
    GetPrivateProfileStringA("LOCATION", "KEY", "", key, sizeof key, absolutePath.c_str());
    if (key[0] == '\0') {
        throw CommandError::BadInput(absolutePath +
                                     ": not a scheme file (no LOCATION section with a KEY)");
    }
    return key;
}

void Import(const SchemeOptions& options) {
    std::vector<RegText::Key> keys = RegText::Parse(ReadFile(options.file), options.file);
    const std::string prefix = std::string(RegText::kRoot) + "\\" + SchemeStore::kSchemesKey + "\\";
    if (keys.empty() || _strnicmp(keys[0].path.c_str(), prefix.c_str(), prefix.size()) != 0 ||
        keys[0].path.find('\\', prefix.size()) != std::string::npos) {
        throw CommandError::BadInput(options.file + ": the first key is not a scheme key (" +
                                     prefix + "NAME)");
    }
    const std::string from = keys[0].path.substr(prefix.size());
    const std::string name = options.as.empty() ? from : options.as;
    SchemeStore::CheckName(name);
    // Every key lies in the one scheme: nothing else of the registry is touched.
    const std::string inside = keys[0].path + "\\";
    for (RegText::Key& key : keys) {
        if (_stricmp(key.path.c_str(), keys[0].path.c_str()) != 0 &&
            _strnicmp(key.path.c_str(), inside.c_str(), inside.size()) != 0) {
            throw CommandError::BadInput(options.file + ": the key " + key.path +
                                         " lies outside the scheme");
        }
        if (key.path.find("\\..") != std::string::npos ||
            key.path.find("\\\\") != std::string::npos) {
            throw CommandError::BadInput(options.file + ": the key " + key.path + " is malformed");
        }
    }
    bool isScheme = false;
    for (const RegText::Value& value : keys[0].values) {
        std::string text(value.data.begin(), value.data.end());
        isScheme =
            isScheme || (_stricmp(value.name.c_str(), "CLSID") == 0 && value.type == REG_SZ &&
                         _stricmp(text.c_str(), HexText::Guid(CLSID_Scheme).c_str()) == 0);
    }
    if (!isScheme) {
        throw CommandError::BadInput(options.file + ": its key names no scheme (\"CLSID\")");
    }
    if (SchemeStore::Exists(name)) {
        if (!options.replace) {
            throw CommandError::BadInput("a scheme \"" + name + "\" is stored already (--replace)");
        }
        Held<ISchemeNode> remover;
        Exports::CreateObject(CLSID_Scheme, IID_ISchemeNode, remover.OutVoid());
        remover->DeleteStored(SchemeStore::KeyPath(name).c_str());
    }
    const std::string target = std::string(RegText::kRoot) + "\\" + SchemeStore::KeyPath(name);
    for (RegText::Key& key : keys) {
        key.path = target + key.path.substr(prefix.size() + from.size());
    }
    RegText::Write(keys);
    std::cout << "imported scheme " << name << '\n';
}

} // namespace

void AddSchemeCommands(CLI::App& app, PlatformSession::Action& action) {
    auto options = std::make_shared<SchemeOptions>();

    CLI::App* show = app.add_subcommand(
        "show", "show the system scheme (cards, devices, settings, Verify), or a stored scheme");
    show->add_option("scheme", options->name, "a stored scheme (default: the system scheme)");
    show->add_flag("--json", options->json, "print JSON");
    show->callback([options, &action] {
        action = [options] {
            PlatformSession::OnlyLooks();
            const bool live = options->name.empty();
            Held<ISchemeNode> scheme =
                live ? SchemeStore::System() : SchemeStore::Stored(options->name);
            Output::Print(options->json, SchemeJson(scheme.Get(), live), PrintScheme);
        };
    });

    CLI::App* list = app.add_subcommand("schemes", "list the stored schemes");
    list->add_flag("--json", options->json, "print JSON");
    list->callback([options, &action] {
        action = [options] {
            PlatformSession::OnlyLooks();
            json names = SchemeStore::Names();
            Output::Print(options->json, names, [](std::ostream& out, const json& all) {
                for (const json& name : all) {
                    out << name.get<std::string>() << '\n';
                }
                if (all.empty()) {
                    out << "no schemes stored\n";
                }
            });
        };
    });

    CLI::App* save = app.add_subcommand("save", "save the current state as a scheme");
    save->add_option("scheme", options->name, "its name (at most 19 characters)")->required();
    save->callback([options, &action] {
        action = [options] {
            SchemeStore::CheckName(options->name);
            const bool existed = SchemeStore::Exists(options->name);
            Held<ISchemeNode> scheme = SchemeStore::System();
            Held<IDisplayPersist> persist = scheme.Query<IDisplayPersist>(IID_IDisplayPersist);
            if (scheme->SetName(options->name.c_str()) != S_OK || !persist ||
                persist->Save(nullptr, nullptr) != S_OK) {
                throw CommandError::Failed("the scheme \"" + options->name + "\" cannot be saved");
            }
            std::cout << (existed ? "replaced" : "saved") << " scheme " << options->name << '\n';
        };
    });

    CLI::App* apply = app.add_subcommand(
        "apply", "apply a stored scheme to the hardware, or with --dry-run show what it changes");
    apply->add_option("scheme", options->name, "a stored scheme")->required();
    apply->add_flag("--dry-run", options->dryRun, "only show the changes, setting by setting");
    apply->add_flag("--json", options->json, "print the dry run as JSON");
    apply->callback([options, &action] {
        action = [options] {
            Held<ISchemeNode> scheme = SchemeStore::Stored(options->name);
            if (options->dryRun) {
                PlatformSession::OnlyLooks();
                Output::Print(options->json, Changes(scheme.Get()), PrintChanges);
                return;
            }
            Held<IDisplayPersist> persist = scheme.Query<IDisplayPersist>(IID_IDisplayPersist);
            HRESULT result = persist ? persist->Apply(0) : E_NOINTERFACE;
            if (result != S_OK) {
                throw CommandError::Failed("applying \"" + options->name + "\" failed (" +
                                           HexText::Result(result) + ")");
            }
            std::cout << "applied scheme " << options->name << '\n';
        };
    });

    CLI::App* remove = app.add_subcommand("delete", "delete a stored scheme");
    remove->add_option("scheme", options->name, "a stored scheme")->required();
    remove->callback([options, &action] {
        action = [options] {
            SchemeStore::CheckName(options->name);
            if (!SchemeStore::Exists(options->name)) {
                throw CommandError::BadInput("no scheme \"" + options->name + "\" is stored");
            }
            Held<ISchemeNode> scheme;
            Exports::CreateObject(CLSID_Scheme, IID_ISchemeNode, scheme.OutVoid());
            if (scheme->DeleteStored(SchemeStore::KeyPath(options->name).c_str()) != S_OK ||
                SchemeStore::Exists(options->name)) {
                throw CommandError::Failed("the scheme \"" + options->name +
                                           "\" cannot be deleted");
            }
            std::cout << "deleted scheme " << options->name << '\n';
        };
    });

    CLI::App* match = app.add_subcommand(
        "match", "list the stored schemes that fit the hardware now present, best first");
    match->add_flag("--json", options->json, "print JSON");
    match->callback([options, &action] {
        action = [options] {
            PlatformSession::OnlyLooks();
            Output::Print(options->json, Match(), PrintMatch);
        };
    });

    CLI::App* writeFile =
        app.add_subcommand("write-file", "write a scheme file that points at a stored scheme");
    writeFile->add_option("scheme", options->name, "a stored scheme")->required();
    writeFile->add_option("file", options->file, "the scheme file to write")->required();
    writeFile->callback([options, &action] {
        action = [options] {
            SchemeStore::Stored(options->name);
            WriteFile(options->file,
                      "[LOCATION]\r\nKEY=" + SchemeStore::KeyPath(options->name) + "\r\n");
            std::cout << "wrote " << options->file << '\n';
        };
    });

    CLI::App* applyFile =
        app.add_subcommand("apply-file", "apply the stored object a scheme file points at");
    applyFile->add_option("file", options->file, "a scheme file")->required();
    applyFile->callback([options, &action] {
        action = [options] {
            const std::string path = std::filesystem::absolute(options->file).string();
            const std::string key = SchemeFileKey(path);
            HKEY opened = nullptr;
            if (key.empty() || RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ,
                                             &opened) != ERROR_SUCCESS) {
                throw CommandError::BadInput(options->file + ": HKEY_CURRENT_USER\\" + key +
                                             " does not exist");
            }
            RegCloseKey(opened);
            HRESULT result = Exports::Get<Exports::ApplyZvsFile>("ZVApplyZvsFile")(path.c_str());
            if (result != S_OK) {
                throw CommandError::Failed("applying " + options->file + " failed (" +
                                           HexText::Result(result) + ")");
            }
            std::cout << "applied " << options->file << '\n';
        };
    });

    CLI::App* exporter = app.add_subcommand("export", "write a stored scheme as REGEDIT4 text");
    exporter->add_option("scheme", options->name, "a stored scheme")->required();
    exporter->add_option("file", options->file, "output file (default: standard output)");
    exporter->callback([options, &action] {
        action = [options] {
            PlatformSession::OnlyLooks();
            SchemeStore::Stored(options->name);
            std::string text = RegText::Text(RegText::Read(SchemeStore::KeyPath(options->name)));
            if (options->file.empty()) {
                std::cout << text;
            } else {
                WriteFile(options->file, text);
            }
        };
    });

    CLI::App* importer = app.add_subcommand("import", "store a scheme from REGEDIT4 text");
    importer->add_option("file", options->file, "REGEDIT4 text of one scheme")->required();
    importer->add_option("--as", options->as, "store it under this name");
    importer->add_flag("--replace", options->replace, "replace a stored scheme of that name");
    importer->callback([options, &action] { action = [options] { Import(*options); }; });
}
