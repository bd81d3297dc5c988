#include "tools/zvctl/code_names.h"

#include <cstdlib>
#include <span>

#include "include/zvcodes.h"
#include "include/zvdevices.h"

namespace {

struct Entry {
    DWORD code;
    const char* name;
};

const Entry kOutputModes[] = {{OUTPUT_MODE_BOTH_ON, "both-on"},
                              {OUTPUT_MODE_UNCHANGED, "unchanged"},
                              {OUTPUT_MODE_REFUSED, "refused"},
                              {OUTPUT_MODE_OFF, "off"},
                              {OUTPUT_MODE_ON, "on"}};
const Entry kSignals[] = {{SIGNAL_FIRST, "first"}, {SIGNAL_SECOND, "second"}};
const Entry kTvSystems[] = {{TV_SYSTEM_1041, "system-1041"}, {TV_SYSTEM_PAL_B, "pal-b"},
                            {TV_SYSTEM_PAL_D, "pal-d"},      {TV_SYSTEM_PAL_G, "pal-g"},
                            {TV_SYSTEM_PAL_H, "pal-h"},      {TV_SYSTEM_PAL_I, "pal-i"},
                            {TV_SYSTEM_1047, "system-1047"}, {TV_SYSTEM_1048, "system-1048"},
                            {TV_SYSTEM_1049, "system-1049"}, {TV_SYSTEM_1050, "system-1050"},
                            {TV_SYSTEM_NTSC_M, "ntsc-m"},    {TV_SYSTEM_NTSC_M_J, "ntsc-m-j"}};
const Entry kScanModes[] = {{SCAN_MODE_1060, "scan-1060"}, {SCAN_MODE_1061, "scan-1061"}};

std::span<const Entry> Table(CodeNames::Kind kind) {
    switch (kind) {
    case CodeNames::Kind::OutputMode:
        return kOutputModes;
    case CodeNames::Kind::Signal:
        return kSignals;
    case CodeNames::Kind::TvSystem:
        return kTvSystems;
    case CodeNames::Kind::ScanMode:
        return kScanModes;
    }
    return {};
}

} // namespace

std::string CodeNames::Name(Kind kind, DWORD code) {
    for (const Entry& entry : Table(kind)) {
        if (entry.code == code) {
            return entry.name;
        }
    }
    return std::to_string(code);
}

std::optional<DWORD> CodeNames::Parse(Kind kind, const std::string& text) {
    for (const Entry& entry : Table(kind)) {
        if (text == entry.name || text == std::to_string(entry.code)) {
            return entry.code;
        }
    }
    return std::nullopt;
}

std::string CodeNames::List(Kind kind) {
    std::string names;
    for (const Entry& entry : Table(kind)) {
        names += (names.empty() ? "" : ", ") + std::string(entry.name);
    }
    return names;
}

std::string CodeNames::Reason(DWORD reason) {
    switch (reason) {
    case 0:
        return "usable";
    case REASON_NOT_USABLE:
        return "not usable";
    case REASON_NO_CONFIG_MANAGER:
        return "no configuration manager";
    case REASON_16_COLOUR_MODE:
        return "the display is in a 16-colour mode";
    case REASON_NO_CAPTURE_DEVICE:
        return "no capture device";
    case REASON_DEVICE_ABSENT:
        return "device absent";
    case REASON_DEVICE_INACTIVE:
        return "device inactive";
    default:
        return "reason " + std::to_string(reason);
    }
}
