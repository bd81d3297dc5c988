// The part of the simulated machine's state that lives outside its registry and changes as the
// system works it: each display's mode, each output unit's output state, adjustments and
// geometry, each capture filter's picture settings, input and standard, and the desktop icons.
// zvctl keeps it in the state folder between runs, as JSON.
#pragma once

#include <nlohmann/json.hpp>

namespace sim {
class Machine;
}

class HardwareState {
public:
    // What the installed machine's hardware holds now.
    static nlohmann::json Capture(sim::Machine& machine);
    // Puts a captured state back on a machine laid out from the same description. Parts of the
    // state the machine does not have are passed over.
    static void Restore(const nlohmann::json& state, sim::Machine& machine);
};
