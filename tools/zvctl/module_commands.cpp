// Commands on the module itself: its version, its classes and their registration.
#include <cstdio>
#include <iostream>
#include <memory>

#include "tools/zvctl/command_error.h"
#include "tools/zvctl/commands.h"
#include "tools/zvctl/exports.h"
#include "tools/zvctl/hex_text.h"
#include "tools/zvctl/output.h"

using nlohmann::json;

namespace {

struct ClassInfo {
    const char* name;
    const CLSID* id;
};
const ClassInfo kClasses[] = {
    {"monitor", &CLSID_MonitorDevice},  {"tv-out", &CLSID_TvOutDevice},
    {"video-in", &CLSID_VideoInDevice}, {"card", &CLSID_Card},
    {"scheme", &CLSID_Scheme},          {"flat-panel", &CLSID_FlatPanelDevice},
};

json Classes() {
    auto displayName = Exports::Get<Exports::DisplayNameFromClassId>("ZVDisplayNameFromClassID");
    auto getClassObject = Exports::Get<Exports::GetClassObject>("DllGetClassObject");
    json list = json::array();
    for (const ClassInfo& info : kClasses) {
        // The naming export fills a buffer of its caller's choosing; 64 bytes hold every name.
        char name[64] = {};
        HRESULT named = displayName(*info.id, name, 0);
        IClassFactory* factory = nullptr;
        HRESULT served =
            getClassObject(*info.id, IID_IClassFactory, reinterpret_cast<LPVOID*>(&factory));
        if (factory != nullptr) {
            factory->Release();
        }
        list.push_back({{"class", info.name},
                        {"classId", HexText::Guid(*info.id)},
                        {"displayName", named == S_OK ? json(name) : json(nullptr)},
                        {"factory", served == S_OK}});
    }
    return list;
}

void PrintClasses(std::ostream& out, const json& list) {
    for (const json& entry : list) {
        char line[160];
        std::snprintf(
            line, sizeof line, "%-11s %s  %-8s %s\n", entry["class"].get<std::string>().c_str(),
            entry["classId"].get<std::string>().c_str(),
            entry["displayName"].is_string() ? entry["displayName"].get<std::string>().c_str()
                                             : "-",
            entry["factory"].get<bool>() ? "served" : "not built");
        out << line;
    }
}

void Register(const char* exportName, const char* done) {
    HRESULT result = Exports::Get<Exports::NoArguments>(exportName)();
    if (result != S_OK) {
        throw CommandError::Failed(std::string(exportName) + " failed with " +
                                   HexText::Result(result));
    }
    std::cout << done << '\n';
}

} // namespace

void AddModuleCommands(CLI::App& app, PlatformSession::Action& action) {
    auto asJson = std::make_shared<bool>(false);

    CLI::App* version = app.add_subcommand("version", "print the module's resource version");
    version->add_flag("--json", *asJson, "print JSON");
    version->callback([asJson, &action] {
        action = [asJson] {
            PlatformSession::OnlyLooks();
            char text[64] = {};
            Exports::Get<Exports::GetResourceVersion>("ZVGetResourceVersion")(text, sizeof text);
            Output::Print(*asJson, {{"resourceVersion", text}},
                          [](std::ostream& out, const json& document) {
                              out << document["resourceVersion"].get<std::string>() << '\n';
                          });
        };
    });

    CLI::App* classes =
        app.add_subcommand("classes", "list the module's classes and whether each is served");
    classes->add_flag("--json", *asJson, "print JSON");
    classes->callback([asJson, &action] {
        action = [asJson] {
            PlatformSession::OnlyLooks();
            Output::Print(*asJson, Classes(), PrintClasses);
        };
    });

    app.add_subcommand("register", "register the module's classes")->callback([&action] {
        action = [] { Register("DllRegisterServer", "registered"); };
    });
    app.add_subcommand("unregister", "remove the module's class registration")->callback([&action] {
        action = [] { Register("DllUnregisterServer", "unregistered"); };
    });
}
