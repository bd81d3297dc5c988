#include "sim/device_table.h"

#include <stdexcept>

namespace sim {

void DeviceTable::Register(const std::string& name, IoHandler handler) {
    if (name.empty() || name.find('\\') != std::string::npos || !handler) {
        throw std::invalid_argument("a device needs a plain name and a handler: " + name);
    }
    auto device = std::make_shared<Device>();
    device->name = name;
    device->handler = std::move(handler);
    devices_[name] = std::move(device);
}

bool DeviceTable::Remove(const std::string& name) {
    return devices_.erase(name) > 0;
}

std::shared_ptr<DeviceTable::Device> DeviceTable::Find(const std::string& name) const {
    auto found = devices_.find(name);
    return found == devices_.end() ? nullptr : found->second;
}

void DeviceTable::FailOpen(const std::string& name, uint32_t error) {
    if (std::shared_ptr<Device> device = Find(name)) {
        device->openError = error;
    }
}

void DeviceTable::FailCode(const std::string& name, uint32_t code, uint32_t error) {
    if (std::shared_ptr<Device> device = Find(name)) {
        device->codeFaults[code] = error;
    }
}

uint32_t DeviceTable::Dispatch(Device& device, IoRequest& request) {
    device.codes.push_back(request.code);
    request.returned = 0;
    auto fault = device.codeFaults.find(request.code);
    if (fault != device.codeFaults.end()) {
        return fault->second;
    }
    return device.handler(request);
}

} // namespace sim
