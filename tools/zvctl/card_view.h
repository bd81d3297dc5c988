// How a card is shown: its number, its driver's description, its driver key and, for a card of
// the hardware present, Verify's answer; and the heading the text forms print for it.
#pragma once

#include <iosfwd>

#include <nlohmann/json.hpp>

#include "include/zvinterfaces.h"

class CardView {
public:
    static nlohmann::json Json(IDisplayNode* card, int number, bool verify);
    // "card 1: <description>, <Verify's reason>" and the driver key line.
    static void PrintHeading(std::ostream& out, const nlohmann::json& card);
};
