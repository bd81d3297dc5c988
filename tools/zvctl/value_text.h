// Reads the values a user types: whole numbers ("-12", "60") and sizes ("800x600"). Anything
// else is a CommandError (bad input) that quotes the text.
#pragma once

#include <string>
#include <utility>

#include "platform/win32.h"

class ValueText {
public:
    static LONG Number(const std::string& text, const std::string& what);
    static std::pair<LONG, LONG> Size(const std::string& text, const std::string& what);
};
