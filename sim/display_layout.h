// What a test or tool lays out for one display of the simulated machine: its driver, its mode
// list and current mode, the records its driver answers and the state of each output unit.
// Every field has a working default, so DisplayLayout{} is a family driver with a monitor unit.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sim/display_records.h"

namespace sim {

enum class DriverKind {
    None,    // no driver answers the private escape: the status stays -1
    Family,  // the driver family the system is written for
    Foreign, // answers the escape like the family, but the reserved-unit request with success
};

// The unit no device uses; the family answers an adjustment request for it with
// kFamilyStatus.
constexpr uint32_t kReservedUnit = 0x80;
// Status values the simulated driver writes.
constexpr uint32_t kStatusDone = 0;
constexpr uint32_t kFamilyStatus = 0x4E21;
constexpr uint32_t kStatusRefused = 1;     // a request the driver understood and refused
constexpr uint32_t kStatusNoUnit = 2;      // a unit this display does not have
constexpr uint32_t kStatusUnknown = 3;     // a function the driver does not know
constexpr uint32_t kStatusBadRecord = 4;   // a record that breaks the layout
constexpr uint32_t kStatusInjected = 0x99; // the default status of an injected fault

struct DisplayMode {
    uint32_t width = 1024;
    uint32_t height = 768;
    uint32_t depth = 16;  // bits per pixel
    int32_t refresh = 60; // Hz
    bool interlaced = false;

    bool SameSize(const DisplayMode& other) const {
        return width == other.width && height == other.height && depth == other.depth;
    }
    bool operator==(const DisplayMode&) const = default;
};

// The picture geometry of a unit and the limits its driver keeps; a position or size outside
// [minimum, maximum] is refused.
struct GeometryLayout {
    int32_t x = 0, y = 0, width = 100, height = 100;
    int32_t minX = -50, maxX = 50, minY = -50, maxY = 50;
    int32_t minWidth = 50, maxWidth = 150, minHeight = 50, maxHeight = 150;
};

// One output unit (kUnitMonitor, kUnitTv, kUnitFlatPanel).
struct UnitLayout {
    uint32_t outputState = 1;            // bit 0: the output is active
    CapabilityBlock capabilities{};      // the unit field is filled in by the driver
    AdjustRecord adjust{};               // values and ranges; the mask is ignored
    uint32_t adjustItems = kAdjustGamma; // the items the unit answers
    GeometryLayout geometry;
    // The largest size the mode probe reports as supported for this unit (0: no limit beyond
    // the display's mode list).
    uint32_t probeMaxWidth = 0, probeMaxHeight = 0;
    // kEscTvCommand command 3 answers these two values (TV unit).
    uint32_t tvFirst = 0, tvSecond = 0;
    // kEscLcdControl command 3 answers whether a panel is sensed (flat-panel unit).
    bool panelSensed = true;
};

// A video value translation: a kEscVideoValue request whose first two values are these is
// answered with status 0 and the answer in the third value.
struct VideoTranslation {
    uint32_t first = 0;
    uint32_t second = 0;
    uint32_t answer = 0;
};

// How the driver's mode list is laid out below its registry key.
enum class ModeKeys {
    Tree,      // Modes\<depth>\<w>,<h>\<rate> for every mode (DDRawModes for the small ones)
    Depth8List // resolution keys of other depths without subkeys; their rates as a comma list
               // in the default value of the colour-depth-8 twin
};

struct DisplayLayout {
    DriverKind driver = DriverKind::Family;
    // The modes the driver offers; the display starts in `current`, which must be one of them.
    std::vector<DisplayMode> modes = DefaultModes();
    DisplayMode current;
    // A change of colour depth answers DISP_CHANGE_RESTART and takes effect only after a restart
    // (as on the 9x line).
    bool depthChangeNeedsRestart = false;
    // The driver's own key below HKEY_LOCAL_MACHINE; empty: the platform line's usual place for
    // this display (see DisplaySet::DefaultDriverKey).
    std::string driverKey;
    // The key text of the identity record; unset: the driver key, with "\Registry\Machine\" in
    // front on platform class 2001.
    std::optional<std::string> identityKeyText;
    // The value "DriverDesc" of the driver key (not written when empty).
    std::string description = "Zorvane Orbisline 7";
    ModeKeys modeKeys = ModeKeys::Tree;
    bool writeModeKeys = true;
    uint32_t identityValue = 0x5A560001;
    uint32_t videoUnit = 0x00000010;
    uint8_t refreshKind = 1;
    AdapterRecord adapter = DefaultAdapter();
    uint8_t driverInfo[kDriverInfoSize] = {'Z', 'V', 'D', 'R', 'V'};
    std::map<uint32_t, UnitLayout> units = {{kUnitMonitor, MonitorUnit()}};
    std::vector<VideoTranslation> videoTranslations;
    // Names "\\.\Display<n>\Unit<m>" answer for m below this count on the numbered platforms.
    int unitNames = 2;
    // False: no numbered name reaches this display, a gap in the numbering (it is still
    // "DISPLAY" when it is the first).
    bool numberedNames = true;

    static std::vector<DisplayMode> DefaultModes();
    static AdapterRecord DefaultAdapter();
    // A monitor unit: switchable, gamma 100 in 50..300 step 10, position and size adjustable.
    static UnitLayout MonitorUnit();
    // A TV unit: every adjustment item with its range, position adjustable.
    static UnitLayout TvUnit();
    // A flat-panel unit: switchable, gamma, position, scaling and orientation control.
    static UnitLayout FlatPanelUnit();
};

} // namespace sim
