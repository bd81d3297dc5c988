// How a command prints what it found: the JSON document with --json, else the command's own
// text form of the same document, so both always say the same.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include <nlohmann/json.hpp>

class Output {
public:
    using TextForm = std::function<void(std::ostream&, const nlohmann::json&)>;

    static void Print(bool asJson, const nlohmann::json& document, const TextForm& text);
    // A text for the JSON document: texts as they are, everything else as JSON writes it.
    static std::string Text(const nlohmann::json& value);
};
