#include "display/driver_channel.h"

#include <cstring>

#include "display/display_mode.h"
#include "display/escape_routines.h"
#include "foundation/platform_probes.h"

namespace {

struct ModeSize {
    WORD width;
    WORD height;
};
constexpr ModeSize kProbedModes[] = {{640, 480},  {800, 600},   {1024, 768},  {1152, 864},
                                     {1280, 960}, {1280, 1024}, {1600, 1200}, {1920, 1440}};
constexpr WORD kProbeRate = 60;
constexpr WORD kProbeDepth = 16;
constexpr DWORD kSixteenColours = 4;

} // namespace

CDriverChannel::CDriverChannel() {
    std::memset(&identity_, 0, sizeof identity_);
    std::memset(&adapter_, 0, sizeof adapter_);
    std::memset(&caps_, 0, sizeof caps_);
}

CDriverChannel::~CDriverChannel() = default;

WORD CDriverChannel::Open(LPCSTR displayName) {
    if (dc_.IsValid()) {
        return kChannelFailed;
    }
    if (IsConfigManagerMissing()) {
        return kChannelNoConfigManager;
    }
    dc_ = OpenDisplayContext(displayName);
    if (!dc_.IsValid()) {
        return kChannelNoDisplay;
    }
    TakeSettingsName(displayName);
    if (!ReadAdapterRecordByName(displayName, &adapter_)) {
        return kChannelNoDisplay;
    }
    if (QueryIdentity(dc_.Get(), &identity_) != 0) {
        return kChannelFailed;
    }
    if (RefreshMode() != 0) {
        return kChannelFailed;
    }
    return colourDepth_ == kSixteenColours ? kChannel16Colours : kChannelOpen;
}

// A mode sent without a name would reach the primary display, whichever display the channel is
// on; a numbered display and its units take the display's own name.
void CDriverChannel::TakeSettingsName(LPCSTR displayName) {
    settingsName_[0] = '\0';
    const int number = DisplayNumberFromName(displayName);
    if (number != 0) {
        FormatDisplayDeviceName(static_cast<WORD>(number), -1, settingsName_, sizeof settingsName_);
    }
}

LONG CDriverChannel::ChangeMode(DEVMODEA* mode, DWORD flags) const {
    return ChangeDisplaySettingsExA(SettingsName(), mode, nullptr, flags, nullptr);
}

WORD CDriverChannel::OpenUnit(LPCSTR displayName, WORD unit) {
    unit_ = unit;
    WORD status = CDriverChannel::Open(displayName);
    if (status != kChannelOpen) {
        return status;
    }
    if (OutputStateIo(dc_.Get(), unit_, kEscRead, &outputState_) != 0) {
        return kChannelNoOutputState;
    }
    return ReadCapabilities() ? kChannelOpen : kChannelFailed;
}

WORD CDriverChannel::RefreshMode() {
    if (QueryIdentity(dc_.Get(), &identity_) != 0) {
        return 1;
    }
    colourDepth_ = identity_.colourDepth;
    width_ = identity_.width;
    height_ = identity_.height;
    refreshRate_ = identity_.refreshRate;
    refreshKind_ = identity_.refreshKind;
    return 0;
}

bool CDriverChannel::ReadCapabilities() {
    return QueryCapabilities(dc_.Get(), unit_, &caps_) == 0;
}

bool CDriverChannel::SetColourDepth(DWORD bits) {
    DEVMODEA mode = EmptyDisplayMode();
    mode.dmFields = DM_BITSPERPEL;
    mode.dmBitsPerPel = bits;
    LONG test = ChangeMode(&mode, CDS_TEST);
    if (test != DISP_CHANGE_SUCCESSFUL && test != DISP_CHANGE_RESTART) {
        return false;
    }
    ChangeMode(&mode, 0);
    return RefreshMode() == 0;
}

bool CDriverChannel::SetResolution(DWORD width, DWORD height) {
    DEVMODEA mode = EmptyDisplayMode();
    // The 9x line reads settings of the primary display only; the record is a template here, and
    // only its size fields are sent.
    if (!EnumDisplaySettingsA(SettingsName(), ENUM_CURRENT_SETTINGS, &mode) &&
        !EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode)) {
        return false;
    }
    mode.dmPelsWidth = width;
    mode.dmPelsHeight = height;
    mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    if (ChangeMode(&mode, CDS_UPDATEREGISTRY) != DISP_CHANGE_SUCCESSFUL) {
        return false;
    }
    return RefreshMode() == 0;
}

bool CDriverChannel::SetOutputStateCommitted(DWORD word) {
    return OutputStateIo(dc_.Get(), unit_, kEscCommit, &word) == 0;
}

DWORD CDriverChannel::SendGlobalValue(DWORD value) {
    return GlobalValueIo(dc_.Get(), value);
}

bool CDriverChannel::ProbeBestMode(DWORD* width, DWORD* height, WORD unit) {
    bool found = false;
    for (const ModeSize& size : kProbedModes) {
        DWORD answer = 0;
        if (ModeProbe(dc_.Get(), unit, size.width, size.height, kProbeRate, kProbeDepth, &answer) ==
                0 &&
            answer != 0) {
            *width = size.width;
            *height = size.height;
            found = true;
        }
    }
    return found;
}

bool CDriverChannel::TvCommand(DWORD command, DWORD* a, DWORD* b) {
    return TvCommandIo(dc_.Get(), command, a, b) == 0;
}

bool CDriverChannel::LcdControl(DWORD command, DWORD* value) {
    return LcdControlIo(dc_.Get(), command, value) == 0;
}
