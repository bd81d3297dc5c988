// The simulated displays as the device tests reach them: the private escape requests the driver
// of display 1 received (those of one function, and a request's payload as one of the driver's
// records), and a display's size changed behind the system's back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "sim/display_driver.h"
#include "sim/display_set.h"
#include "sim/machine.h"

// The requests of a function, from the index on.
inline std::vector<sim::DisplayDriver::Request> RequestsOf(uint32_t function, size_t from = 0) {
    std::vector<sim::DisplayDriver::Request> found;
    const auto& all = sim::Machine::Current().Displays().Display(1)->Requests();
    for (size_t i = from; i < all.size(); ++i) {
        if (all[i].record.function == function) {
            found.push_back(all[i]);
        }
    }
    return found;
}

template <class T> T PayloadOf(const sim::DisplayDriver::Request& request) {
    T payload;
    std::memcpy(&payload, request.record.payload, sizeof payload);
    return payload;
}

// Changes the size of display number's current mode, as a user would outside the system.
inline void ChangeDisplaySize(int number, uint32_t width, uint32_t height) {
    sim::DisplayDriver& driver = *sim::Machine::Current().Displays().Display(number);
    sim::ModeRequest request;
    request.width = request.height = true;
    request.mode = driver.CurrentMode();
    request.mode.width = width;
    request.mode.height = height;
    ASSERT_EQ(driver.ChangeMode(&request, 0), DISP_CHANGE_SUCCESSFUL);
}
