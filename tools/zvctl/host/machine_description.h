// The description of a simulated machine that zvctl works on: JSON (docs/machine.md), laid out
// with the same MachineBuilder calls as the tests. Without a file zvctl uses the built-in
// machine: one card of the family on display 1 with monitor, TV out and flat panel, its capture
// device, the PCI helper and a shell with desktop icons.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace sim {
class MachineBuilder;
}

class MachineDescription {
public:
    // The built-in machine.
    static MachineDescription BuiltIn();
    // Reads and checks a description file; a CommandError (bad input) naming the file and the
    // field when it cannot be read or does not describe a machine.
    static MachineDescription FromFile(const std::string& path);
    // Checks a description already parsed; `source` names it in messages.
    static MachineDescription FromJson(const nlohmann::json& description,
                                       const std::string& source);

    const nlohmann::json& Json() const { return json_; }
    // Lays the machine out on the builder.
    void LayOut(sim::MachineBuilder& builder) const;

private:
    explicit MachineDescription(nlohmann::json json) : json_(std::move(json)) {}
    nlohmann::json json_;
};
