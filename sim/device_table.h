// The devices of the simulated machine that a program opens as files named "\\.\NAME" and talks
// to with I/O-control requests (the card's virtual device driver, kernel helper drivers). A
// subsystem registers a device with one call; names are matched without regard to case.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sim/no_case.h"

namespace sim {

// One I/O-control request as the device sees it. The handler fills the output, sets `returned`
// to the bytes written and answers 0, or answers a platform error code.
struct IoRequest {
    uint32_t code = 0;
    const uint8_t* input = nullptr;
    uint32_t inputSize = 0;
    uint8_t* output = nullptr;
    uint32_t outputSize = 0;
    uint32_t returned = 0;
};
using IoHandler = std::function<uint32_t(IoRequest& request)>;

class DeviceTable {
public:
    struct Device {
        std::string name;
        IoHandler handler;
        uint32_t openError = 0;                  // nonzero: opening fails with this error
        std::map<uint32_t, uint32_t> codeFaults; // I/O control code -> error
        size_t opens = 0;                        // successful opens
        std::vector<uint32_t> codes;             // the codes received, in order
    };

    // Registers (or replaces) the device named NAME (without the "\\.\" prefix).
    void Register(const std::string& name, IoHandler handler);
    bool Remove(const std::string& name);
    // The device of that name, or null. The pointer stays valid while the machine lives.
    std::shared_ptr<Device> Find(const std::string& name) const;

    // Fault injection: opening the device fails with the error; or a request with the code does.
    void FailOpen(const std::string& name, uint32_t error);
    void FailCode(const std::string& name, uint32_t code, uint32_t error);

    // Runs a request on a device: the handler's answer, or the injected error.
    static uint32_t Dispatch(Device& device, IoRequest& request);

private:
    std::map<std::string, std::shared_ptr<Device>, NoCaseLess> devices_;
};

} // namespace sim
