#include "tools/zvctl/card_view.h"

#include <ostream>

#include "tools/zvctl/device_view.h"
#include "tools/zvctl/held.h"

using nlohmann::json;

json CardView::Json(IDisplayNode* card, int number, bool verify) {
    json view = {{"card", number}};
    char text[MAX_PATH] = {};
    view["description"] =
        card->GetDriverDescription(text, sizeof text) == S_OK ? json(text) : json(nullptr);
    char key[MAX_PATH] = {};
    view["driverKey"] = card->GetDriverKeyPath(key, sizeof key) == S_OK ? json(key) : json(nullptr);
    Held<IDisplayPersist> persist;
    if (verify && card->QueryInterface(IID_IDisplayPersist, persist.OutVoid()) == S_OK) {
        view["verify"] = DeviceView::Verified(persist.Get());
    }
    return view;
}

void CardView::PrintHeading(std::ostream& out, const json& card) {
    out << "card " << card["card"] << ": "
        << (card["description"].is_string() ? card["description"].get<std::string>() : "-");
    if (card.contains("verify")) {
        out << ", " << card["verify"]["reasonText"].get<std::string>();
    }
    out << '\n';
    if (card["driverKey"].is_string()) {
        out << "  driver key: HKEY_LOCAL_MACHINE\\" << card["driverKey"].get<std::string>() << '\n';
    }
}
