// The configuration-manager helper of the 9x line ("tzrpnp.vxd"), a dynamically loaded virtual
// device driver opened as "\\.\tzrpnp.vxd". I/O control 2 takes a 4-byte value and answers
// the 216-byte configuration record the machine holds for it; a value it holds no record for
// fails, as does any other request.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>

namespace sim {

class ConfigManagerHelper {
public:
    static constexpr uint32_t kConfigCode = 2;
    static constexpr size_t kRecordSize = 216;
    static constexpr const char* kDeviceName = "tzrpnp.vxd";
    using Record = std::array<uint8_t, kRecordSize>;

    bool Present() const { return present_; }
    void SetPresent(bool present) { present_ = present; }

    // The record answered for a value.
    void SetRecord(uint32_t value, const Record& record) { records_[value] = record; }

    // One request: 0 with *returned set, or the platform's error code.
    uint32_t IoControl(uint32_t code, const void* in, size_t inSize, void* out, size_t outSize,
                       size_t* returned) const;

    // Whether the driver is loaded: from the open of its device until the handle is closed.
    bool Loaded() const { return openHandles_ > 0; }
    void Opened() { ++openHandles_; }
    void Closed() { --openHandles_; }

private:
    bool present_ = false;
    std::map<uint32_t, Record> records_;
    int openHandles_ = 0;
};

} // namespace sim
