// The configuration-manager helper of the 9x line ("tzrpnp.vxd"), a dynamically loaded virtual
// device driver opened as "\\.\tzrpnp.vxd". I/O control 2 takes a 4-byte value and answers
// the 216-byte configuration record the machine holds for it; a value it holds no record for
// fails, as does any other request.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>

#include "sim/device_table.h"

namespace sim {

class ConfigManagerHelper {
public:
    static constexpr uint32_t kConfigCode = 2;
    static constexpr size_t kRecordSize = 216;
    static constexpr const char* kDeviceName = "tzrpnp.vxd";
    using Record = std::array<uint8_t, kRecordSize>;

    // The record answered for a value.
    void SetRecord(uint32_t value, const Record& record) { records_[value] = record; }

    // The device's I/O-control handler.
    uint32_t Answer(IoRequest& request) const;

private:
    std::map<uint32_t, Record> records_;
};

} // namespace sim
