// One display of the simulated machine and the driver behind it. The driver answers the private
// escape as the driver contract describes (identity, adapter record, and per output unit the
// output state, capabilities, adjustments, geometry, mode test and probe, TV and LCD commands),
// writes into its own registry key on request, and keeps the display's current mode, which the
// display-settings calls change.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "sim/display_layout.h"

namespace sim {

class RegistryStore;

// Flags and answers of the display-settings service, with the platform's values.
constexpr uint32_t kCdsUpdateRegistry = 0x1;
constexpr uint32_t kCdsTest = 0x2;
constexpr int kDispChangeSuccessful = 0;
constexpr int kDispChangeRestart = 1;
constexpr int kDispChangeBadMode = -2;
constexpr int kDispChangeBadFlags = -4;

// Matches every unit in FailEscape.
constexpr uint32_t kAnyUnit = 0xFFFFFFFF;

// A mode change asked of the display: only the fields marked are changed.
struct ModeRequest {
    bool depth = false, width = false, height = false, refresh = false;
    DisplayMode mode;
};

class DisplayDriver {
public:
    // keyText: the identity record's key text.
    DisplayDriver(DisplayLayout layout, std::string keyText, RegistryStore* registry);

    // The layout with the driver's live state (output state, adjustments, geometry, ...).
    // Tests may change it at any time.
    DisplayLayout& Layout() { return layout_; }
    const DisplayMode& CurrentMode() const { return layout_.current; }
    const DisplayMode& RegistryMode() const { return registryMode_; }
    const std::string& DriverKey() const { return layout_.driverKey; }

    // The platform's ExtEscape on a device context of this display: the result ExtEscape
    // returns (above 0 done, 0 not offered by the driver, below 0 an error). The private escape
    // is answered in the output buffer when both buffers hold a whole record.
    int Escape(int escape, int inputSize, const void* input, int outputSize, void* output);

    // Fault injection: every request for the function (and unit, or kAnyUnit) is answered with
    // this status and changes nothing.
    void FailEscape(uint32_t function, uint32_t unit = kAnyUnit, uint32_t status = kStatusInjected);
    void ClearEscapeFaults() { faults_.clear(); }

    // Every private escape request received, with the status it was answered with.
    struct Request {
        EscapeRecord record; // as received
        uint32_t status;
    };
    const std::vector<Request>& Requests() const { return requests_; }
    // How many requests of a function were received.
    size_t RequestCount(uint32_t function) const;
    // The values received with kEscGlobalValue, in order.
    const std::vector<uint32_t>& GlobalValues() const { return globalValues_; }
    // The last LCD control command received (0 before any).
    uint32_t LastLcdCommand() const { return lastLcdCommand_; }

    // The display-settings service for this display: a DISP_CHANGE code. A null request goes
    // back to the mode stored in the registry.
    int ChangeMode(const ModeRequest* request, uint32_t flags);
    // Every later mode change (tests included) answers this code and changes nothing; 0 ends it.
    void FailModeChanges(int answer) { modeChangeFault_ = answer; }
    // How many mode changes were asked for, tests included.
    size_t ModeChangeCount() const { return modeChanges_; }

    // The rate the driver uses for a size at a requested rate (0 and -1: its choice), or false
    // when it does not offer it.
    bool RateFor(const DisplayMode& size, int32_t requested, int32_t* used) const;

private:
    uint32_t Answer(EscapeRecord& record);
    uint32_t AnswerUnit(EscapeRecord& record, UnitLayout& unit);
    uint32_t Adjust(EscapeRecord& record, UnitLayout& unit);
    uint32_t Geometry(EscapeRecord& record, UnitLayout& unit);
    uint32_t ModeTest(EscapeRecord& record);
    uint32_t ModeProbe(EscapeRecord& record, const UnitLayout& unit);
    uint32_t RegistryWrite(EscapeRecord& record);
    uint32_t VideoValue(EscapeRecord& record);
    void FillIdentity(IdentityRecord& identity) const;

    std::mutex lock_; // held by Escape and ChangeMode: contexts may be used from several threads
    DisplayLayout layout_;
    std::string keyText_;
    RegistryStore* registry_;
    DisplayMode registryMode_;
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> faults_; // (function, unit) -> status
    std::vector<Request> requests_;
    std::vector<uint32_t> globalValues_;
    uint32_t lastLcdCommand_ = 0;
    int modeChangeFault_ = 0;
    size_t modeChanges_ = 0;
};

} // namespace sim
