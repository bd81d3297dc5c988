// The displays of the simulated machine, numbered from 1, and the names by which the platform
// reaches them: "DISPLAY" is the first display on every platform class; the numbered platforms
// (9x from release 4.10, NT from 5) also name display n "\\.\Display<n>" and its units
// "\\.\Display<n>\Unit<m>". A machine without displays laid out still has one display without
// a driver, as every machine has a screen.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/display_driver.h"
#include "sim/live_count.h"

namespace sim {

struct PlatformVersion;
class RegistryStore;

class DisplaySet {
public:
    DisplaySet();

    // Adds the next display and lays out its driver's registry data (driver key, "DriverDesc",
    // the "Modes" and "DDRawModes" trees) for the platform version. Returns the display.
    DisplayDriver& Add(DisplayLayout layout, const PlatformVersion& version,
                       RegistryStore& registry);

    // The displays laid out (not the stand-in of a machine without displays).
    size_t Count() const { return displays_.size(); }
    // Display number n (1 for the first), or null.
    DisplayDriver* Display(int number);
    // The display the platform reaches by this device name on this version, or null.
    std::shared_ptr<DisplayDriver> Find(const char* name, const PlatformVersion& version) const;
    // The display of a display device's own name, "\\.\Display<n>" (neither "DISPLAY" nor a
    // unit), as the display-settings calls take it; or null.
    std::shared_ptr<DisplayDriver> FindDevice(const char* name,
                                              const PlatformVersion& version) const;
    // The first display (the stand-in without driver when none was laid out).
    std::shared_ptr<DisplayDriver> Primary() const;

    // DirectDraw objects of the host alive now; each holds the counter while it lives.
    long DirectDrawObjects() const { return directDrawLive_.Now(); }
    const std::shared_ptr<std::atomic<long>>& DirectDrawCounter() const {
        return directDrawLive_.Shared();
    }
    // DirectDrawCreate answers this failure and makes nothing (0: it succeeds).
    void FailDirectDrawCreate(int32_t result) { directDrawFault_ = result; }
    int32_t DirectDrawCreateFault() const { return directDrawFault_; }

    // Whether the platform version names displays by number and unit.
    static bool NumberedNames(const PlatformVersion& version);
    // Where the platform line keeps the driver key of display n (below HKEY_LOCAL_MACHINE).
    static std::string DefaultDriverKey(int number, const PlatformVersion& version);

private:
    // The display a name "\\.\Display<n>..." starts with; *rest points past the number.
    std::shared_ptr<DisplayDriver> Numbered(const char* name, const PlatformVersion& version,
                                            const char** rest) const;

    std::vector<std::shared_ptr<DisplayDriver>> displays_;
    std::shared_ptr<DisplayDriver> standIn_;
    LiveCount directDrawLive_;
    int32_t directDrawFault_ = 0;
};

} // namespace sim
