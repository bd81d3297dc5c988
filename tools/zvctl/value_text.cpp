#include "tools/zvctl/value_text.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "tools/zvctl/command_error.h"

LONG ValueText::Number(const std::string& text, const std::string& what) {
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || value < INT32_MIN || value > INT32_MAX ||
        text.find_first_of(" \t") != std::string::npos) {
        throw CommandError::BadInput(what + ": \"" + text + "\" is not a whole number");
    }
    return static_cast<LONG>(value);
}

std::pair<LONG, LONG> ValueText::Size(const std::string& text, const std::string& what) {
    size_t cross = text.find_first_of("xX");
    if (cross == std::string::npos || cross == 0 || cross + 1 == text.size()) {
        throw CommandError::BadInput(what + ": \"" + text + "\" is not a size (WIDTHxHEIGHT)");
    }
    const std::string width = text.substr(0, cross), height = text.substr(cross + 1);
    for (const std::string& part : {width, height}) {
        if (part.find_first_not_of("0123456789") != std::string::npos) {
            throw CommandError::BadInput(what + ": \"" + text + "\" is not a size (WIDTHxHEIGHT)");
        }
    }
    return {Number(width, what), Number(height, what)};
}
