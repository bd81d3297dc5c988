#include "tools/zvctl/output.h"

#include <iostream>

void Output::Print(bool asJson, const nlohmann::json& document, const TextForm& text) {
    if (asJson) {
        std::cout << document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    } else {
        text(std::cout, document);
    }
    std::cout.flush();
}

std::string Output::Text(const nlohmann::json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}
