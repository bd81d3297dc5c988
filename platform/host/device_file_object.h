// An open device of the simulated machine ("\\.\NAME"): the handle reaches the device's
// I/O-control handler for as long as the machine that registered it lives.
#pragma once

#include <memory>

#include "platform/host/kernel.h"
#include "platform/host/kernel_object.h"
#include "sim/device_table.h"

namespace host {

class DeviceFileObject : public KernelObject {
public:
    explicit DeviceFileObject(std::weak_ptr<sim::DeviceTable::Device> device)
        : KernelObject(Kind::Device), device_(std::move(device)) {}

    // Opens the device named by a "\\.\NAME" path: a handle, or INVALID_HANDLE_VALUE with the
    // last error set.
    static HANDLE Open(const char* path);

    // The device, or null once its machine is gone.
    std::shared_ptr<sim::DeviceTable::Device> Device() const { return device_.lock(); }

    DWORD TryWait(DWORD) override { return WAIT_OBJECT_0; }

private:
    std::weak_ptr<sim::DeviceTable::Device> device_;
};

} // namespace host
