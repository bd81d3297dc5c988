// The private escape requests the simulated driver of display 1 received, for the device tests
// that check what reached the driver: those of one function, and a request's payload as one of
// the driver's records.
#pragma once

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
