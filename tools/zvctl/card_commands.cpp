// cards: the cards of the system scheme with their driver, driver key and adapter properties;
// `cards enumerate` runs the card enumeration and shows the dynamic card list it builds.
#include <iostream>
#include <memory>

#include "tools/zvctl/card_view.h"
#include "tools/zvctl/command_error.h"
#include "tools/zvctl/commands.h"
#include "tools/zvctl/device_set.h"
#include "tools/zvctl/exports.h"
#include "tools/zvctl/output.h"
#include "tools/zvctl/reg_text.h"
#include "tools/zvctl/scheme_store.h"

using nlohmann::json;

namespace {

// The card's properties: the adapter record's values by index, each index the card answers up
// to the last one; 15 is the BIOS version text.
constexpr DWORD kLastPropertyIndex = 21;
constexpr DWORD kBiosText = 15;

json Cards() {
    Held<ISchemeNode> scheme = SchemeStore::System();
    std::vector<Held<IDisplayNode>> cards = SchemeStore::Cards(scheme.Get());
    json list = json::array();
    for (size_t i = 0; i < cards.size(); ++i) {
        IDisplayNode* card = cards[i].Get();
        const int number = static_cast<int>(i + 1);
        json view = CardView::Json(card, number, true);
        json properties = json::object();
        for (DWORD index = 0; index <= kLastPropertyIndex; ++index) {
            DWORD_PTR value = 0;
            if (card->GetProperty(index, &value) != S_OK) {
                continue;
            }
            properties[std::to_string(index)] =
                index == kBiosText ? json(value != 0 ? reinterpret_cast<const char*>(value) : "")
                                   : json(static_cast<uint32_t>(value));
        }
        view["properties"] = properties;
        json devices = json::array();
        for (Device& device : DeviceSet::OfCard(card, number)) {
            devices.push_back(DeviceSettings::Name(device.kind));
        }
        view["devices"] = devices;
        list.push_back(view);
    }
    return list;
}

void PrintCards(std::ostream& out, const json& cards) {
    for (const json& card : cards) {
        CardView::PrintHeading(out, card);
        std::string devices;
        for (const json& device : card["devices"]) {
            devices += (devices.empty() ? "" : ", ") + device.get<std::string>();
        }
        out << "  devices: " << (devices.empty() ? "none" : devices) << '\n';
        out << "  properties:";
        for (const auto& [index, value] : card["properties"].items()) {
            out << ' ' << index << '=' << Output::Text(value);
        }
        out << '\n';
    }
}

const char* EnumerationResult(WORD code) {
    switch (code) {
    case ZV_ENUM_CREATE_FAILED:
        return "a card key could not be created";
    case ZV_ENUM_DONE:
        return "done";
    case ZV_ENUM_NO_PRESENT_CARD:
        return "no present device matches the card list";
    case ZV_ENUM_NO_CARD_LIST:
        return "the card list is missing or has no usable entry";
    case ZV_ENUM_OUT_OF_MEMORY:
        return "no memory for the records";
    default:
        return "unknown result";
    }
}

json Enumerate() {
    const WORD result = Exports::Get<Exports::EnumerateCard>("ZVEnumerateCard")();
    char key[MAX_PATH + 1] = {};
    Exports::Get<Exports::FetchEnumerateKey>("ZVFetchEnumerateKey")(key);
    key[MAX_PATH] = '\0';
    json list = json::array();
    const std::string dynamic = std::string(key) + "\\DynCardEnum";
    std::vector<RegText::Key> keys =
        RegText::Read(dynamic, HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE");
    const std::string prefix = "HKEY_LOCAL_MACHINE\\" + dynamic + "\\";
    for (const RegText::Key& card : keys) {
        if (card.path.size() <= prefix.size()) {
            continue; // the list's own key
        }
        json values = json::object();
        for (const RegText::Value& value : card.values) {
            if (value.type == REG_SZ) {
                std::string text(value.data.begin(), value.data.end());
                values[value.name] = text.c_str();
            }
        }
        list.push_back({{"name", card.path.substr(prefix.size())}, {"values", values}});
    }
    return {{"result", result},
            {"resultText", EnumerationResult(result)},
            {"enumerationKey", key},
            {"dynamicCards", list}};
}

void PrintEnumeration(std::ostream& out, const json& found) {
    out << "card enumeration: " << found["resultText"].get<std::string>() << " (" << found["result"]
        << ")\n";
    out << "dynamic card list: HKEY_LOCAL_MACHINE\\" << found["enumerationKey"].get<std::string>()
        << "\\DynCardEnum\n";
    for (const json& card : found["dynamicCards"]) {
        out << "  " << card["name"].get<std::string>();
        for (const auto& [name, value] : card["values"].items()) {
            out << "  " << name << '=' << value.get<std::string>();
        }
        out << '\n';
    }
    if (found["dynamicCards"].empty()) {
        out << "  (no cards)\n";
    }
}

} // namespace

void AddCardCommands(CLI::App& app, PlatformSession::Action& action) {
    auto asJson = std::make_shared<bool>(false);
    CLI::App* cards = app.add_subcommand(
        "cards", "list the cards with their driver, driver key, properties and devices");
    cards->add_flag("--json", *asJson, "print JSON");
    cards->callback([asJson, &action, cards] {
        if (!cards->get_subcommands().empty()) {
            return; // `cards enumerate` set its own action
        }
        action = [asJson] {
            PlatformSession::OnlyLooks();
            Output::Print(*asJson, Cards(), PrintCards);
        };
    });
    CLI::App* enumerate = cards->add_subcommand(
        "enumerate", "run the card enumeration and show the dynamic card list");
    enumerate->add_flag("--json", *asJson, "print JSON");
    enumerate->callback([asJson, &action] {
        action = [asJson] { Output::Print(*asJson, Enumerate(), PrintEnumeration); };
    });
}
