#include "sim/device_table.h"

#include <stdexcept>

namespace sim {
namespace {

std::string Upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

} // namespace

void DeviceTable::Register(const std::string& name, IoHandler handler) {
    if (name.empty() || name.find('\\') != std::string::npos || !handler) {
        throw std::invalid_argument("a device needs a plain name and a handler: " + name);
    }
    auto device = std::make_shared<Device>();
    device->name = name;
    device->handler = std::move(handler);
    devices_[Upper(name)] = std::move(device);
}

bool DeviceTable::Remove(const std::string& name) {
    return devices_.erase(Upper(name)) > 0;
}

std::shared_ptr<DeviceTable::Device> DeviceTable::Find(const std::string& name) const {
    auto found = devices_.find(Upper(name));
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
