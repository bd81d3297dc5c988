#include "display/monitor_device.h"

#include <cstdio>
#include <new>

#include "display/depth_list.h"
#include "display/driver_key_path.h"
#include "display/refresh_list.h"
#include "display/resolution_list.h"
#include "foundation/platform_probes.h"

namespace {

// The refresh list's end value.
constexpr LONG kNoMoreRates = 9999;
// Cursor values of the refresh enumeration before it holds a list.
constexpr DWORD_PTR kRefreshSpecialFirst = 0;  // -1 comes next
constexpr DWORD_PTR kRefreshSpecialSecond = 1; // 0 comes next
constexpr DWORD_PTR kRefreshListNext = 2;      // the list is made next
// The sleep after each failed attempt of SendGlobalValue, and the attempts.
constexpr DWORD kGlobalValueRetryMs = 500;
constexpr int kGlobalValueAttempts = 8;

// A list object held in an enumeration cursor.
template <class List> List* ListIn(DWORD_PTR cursor) {
    return reinterpret_cast<List*>(cursor);
}
// A new list held in the cursor from now on, until the end of the list or the caller's reset
// call; null when none can be made.
template <class List> List* StartList(DWORD_PTR* cursor) {
    auto* list = new (std::nothrow) List;
    if (list != nullptr) {
        *cursor = reinterpret_cast<DWORD_PTR>(list);
    }
    return list;
}
template <class List> void ReleaseList(DWORD_PTR* cursor) {
    delete ListIn<List>(*cursor);
    *cursor = 0;
}

bool IsSmallMode(DWORD width, DWORD height) {
    return width <= 640 && height <= 400;
}

} // namespace

CMonitorDevice::CMonitorDevice() : COutputDevice(GetOsClass()) {}

CMonitorDevice::CMonitorDevice(WORD displayNumber) : COutputDevice(GetOsClass(), displayNumber) {}

CMonitorDevice::~CMonitorDevice() {
    directDraw_.Reset();
    while (directDrawModes_.GetCount() > 0) {
        ListNode* head = directDrawModes_.First();
        delete reinterpret_cast<DirectDrawMode*>(directDrawModes_.GetData(head));
        directDrawModes_.Remove(head);
    }
}

const CLSID& CMonitorDevice::ClassId() {
    return CLSID_MonitorDevice;
}

const char* CMonitorDevice::Description() {
    return "Monitor";
}

std::span<const StoredValue<CMonitorDevice>> CMonitorDevice::StoredValues() {
    static const StoredValue<CMonitorDevice> values[] = {
        {"ColourDepth", &CMonitorDevice::colourDepth_},
        {"ResolutionX", &CMonitorDevice::resolutionX_},
        {"ResolutionY", &CMonitorDevice::resolutionY_},
        {"RefreshRate", &CMonitorDevice::refreshRate_},
        {"RefreshFlags", &CMonitorDevice::refreshFlags_},
        {"Gamma", &CMonitorDevice::gamma_},
        {"ScreenPosX", &CMonitorDevice::screenPosX_},
        {"ScreenPosY", &CMonitorDevice::screenPosY_},
        {"ScreenSizeX", &CMonitorDevice::screenSizeX_},
        {"ScreenSizeY", &CMonitorDevice::screenSizeY_},
    };
    return values;
}

std::span<const StatusAnswer> CMonitorDevice::StatusAnswers() {
    static const StatusAnswer answers[] = {
        {kChannelNoConfigManager, S_FALSE, REASON_NO_CONFIG_MANAGER},
        {kChannel16Colours, S_FALSE, REASON_16_COLOUR_MODE},
        {kChannelNoOutputState, S_FALSE, REASON_DEVICE_ABSENT},
    };
    return answers;
}

void CMonitorDevice::CloneInto(CMonitorDevice& copy) const {
    COutputDevice::CloneInto(copy);
    copy.state_ = state_;
}

HRESULT CMonitorDevice::DeviceReserved(DWORD, DWORD) {
    return E_NOTIMPL;
}

// Detects the monitor when it never was (a loaded or cloned monitor has no channel yet), then
// sends the held settings: mode, rate, the held picture position and size, then the held gamma.
// The geometry step moves the picture to the held geometry; reading the driver's geometry and
// gamma into the object here instead would lose the values a scheme holds. Steps 1 to 4 answer
// S_OK whatever the driver did, so the result is the gamma write's.
HRESULT CMonitorDevice::Apply(DWORD) {
    DetectBeforeSending();
    if (SetColourDepth(colourDepth_, TRUE) != S_OK ||
        SetResolution(resolutionX_, resolutionY_, TRUE) != S_OK ||
        SetRefreshRate(refreshRate_, TRUE) != S_OK || ApplyGeometry(FALSE) != S_OK ||
        SetGamma(gamma_, TRUE) != S_OK) {
        return E_UNEXPECTED;
    }
    return S_OK;
}

HRESULT CMonitorDevice::ReadHardware(DWORD) {
    Detect();
    CMonitorChannel& channel = DeviceChannel();
    channel.GetOutputState(&outputState_);
    state_ = kStateRead;
    if ((outputState_ & 0x1) == 0) {
        colourDepth_ = 0;
        refreshFlags_ = 0;
        resolutionX_ = 0;
        resolutionY_ = 0;
        refreshRate_ = 0;
        gamma_ = 0;
        return S_OK;
    }
    TakeChannelCapabilities();
    if (channel.ReadPosition(&screenPosX_, &screenPosY_) != 0) {
        state_ |= kReadFailed;
    }
    if (channel.ReadSize(&screenSizeX_, &screenSizeY_) != 0) {
        state_ |= kReadFailed;
    }
    TakeCachedMode();
    channel.GetGamma(&gamma_);
    return (state_ & kReadFailed) != 0 ? E_UNEXPECTED : S_OK;
}

bool CMonitorDevice::DriverKeyPath(char (&path)[kDriverKeyCapacity]) const {
    return CopyDriverKeyPath(DeviceChannel().GetIdentity(), path, sizeof path, platformClass_);
}

bool CMonitorDevice::ModeKey(char (&key)[512], DWORD width, DWORD height, const LONG* depth) const {
    char path[kDriverKeyCapacity];
    if (!DriverKeyPath(path)) {
        return false;
    }
    const char* folder = IsSmallMode(width, height) ? "DDRawModes" : "Modes";
    if (depth == nullptr) {
        std::snprintf(key, sizeof key, "%s\\%s", path, folder);
    } else {
        std::snprintf(key, sizeof key, "%s\\%s\\%ld\\%lu,%lu", path, folder,
                      static_cast<long>(*depth), static_cast<unsigned long>(width),
                      static_cast<unsigned long>(height));
    }
    return true;
}

HRESULT CMonitorDevice::EnumColourDepths(LONG* depth, DWORD_PTR* cursor, DWORD width,
                                         DWORD height) {
    if (cursor == nullptr) {
        return E_UNEXPECTED;
    }
    if (depth == nullptr) {
        ReleaseList<CDepthList>(cursor);
        return S_OK;
    }
    LONG next = 0;
    if (*cursor == 0) {
        auto* list = StartList<CDepthList>(cursor);
        if (list == nullptr) {
            return E_UNEXPECTED;
        }
        char key[512];
        if (!ModeKey(key, width, height, nullptr)) {
            return E_UNEXPECTED;
        }
        list->List(key, HKEY_LOCAL_MACHINE);
        next = list->First();
    } else {
        next = ListIn<CDepthList>(*cursor)->Next();
    }
    if (next == 0) {
        ReleaseList<CDepthList>(cursor);
        return E_UNEXPECTED;
    }
    *depth = next;
    return S_OK;
}

// The resolutions below "Modes\<depth>", the level between the depth and the rate keys; depth 0
// takes the display's current colour depth.
HRESULT CMonitorDevice::EnumResolutions(LONG* width, LONG* height, DWORD_PTR* cursor, DWORD depth) {
    if (cursor == nullptr) {
        return E_UNEXPECTED;
    }
    if (width == nullptr || height == nullptr) {
        ReleaseList<CResolutionList>(cursor);
        return S_OK;
    }
    DWORD packed = 0;
    if (*cursor == 0) {
        auto* list = StartList<CResolutionList>(cursor);
        if (list == nullptr) {
            return E_UNEXPECTED;
        }
        char path[kDriverKeyCapacity];
        if (!DriverKeyPath(path)) {
            return E_UNEXPECTED;
        }
        if (depth == 0) {
            DeviceChannel().GetColourDepth(&depth);
        }
        char key[512];
        std::snprintf(key, sizeof key, "%s\\Modes\\%lu", path, static_cast<unsigned long>(depth));
        list->List(key, HKEY_LOCAL_MACHINE);
        packed = list->First();
    } else {
        packed = ListIn<CResolutionList>(*cursor)->Next();
    }
    const LONG listedWidth = static_cast<LONG>(packed & 0xFFFF);
    const LONG listedHeight = static_cast<LONG>(packed >> 16);
    if (listedWidth == 0 || listedHeight == 0) {
        ReleaseList<CResolutionList>(cursor);
        return E_UNEXPECTED;
    }
    *width = listedWidth;
    *height = listedHeight;
    return S_OK;
}

HRESULT CMonitorDevice::GetDirectDrawMode(LONG* width, LONG* height) {
    if (width == nullptr || height == nullptr) {
        return E_UNEXPECTED;
    }
    *width = resolutionX_;
    *height = resolutionY_;
    return E_NOTIMPL;
}

// E_NOTIMPL once it has done its work, as clients expect of this slot.
HRESULT CMonitorDevice::SetDirectDrawMode(DWORD width, DWORD height, BOOL apply) {
    if (!directDraw_) {
        return E_UNEXPECTED;
    }
    if (width == 0) {
        directDraw_->RestoreDisplayMode();
        DWORD cachedWidth = 0, cachedHeight = 0;
        DeviceChannel().GetResolution(&cachedWidth, &cachedHeight);
        resolutionX_ = static_cast<LONG>(cachedWidth);
        resolutionY_ = static_cast<LONG>(cachedHeight);
        return E_NOTIMPL;
    }
    resolutionX_ = static_cast<LONG>(width);
    resolutionY_ = static_cast<LONG>(height);
    if (apply && FAILED(directDraw_->SetDisplayMode(width, height, static_cast<DWORD>(colourDepth_),
                                                    0, 0))) {
        return E_UNEXPECTED;
    }
    return E_NOTIMPL;
}

HRESULT WINAPI CMonitorDevice::CollectDirectDrawMode(LPDDSURFACEDESC description, LPVOID context) {
    if (description == nullptr || description->dwSize != kModeDescriptionSize) {
        return DDENUMRET_CANCEL;
    }
    if (context == nullptr) {
        return DDENUMRET_OK;
    }
    auto* mode = new (std::nothrow) DirectDrawMode{description->dwWidth, description->dwHeight};
    if (mode == nullptr) {
        return DDENUMRET_CANCEL;
    }
    auto* list = static_cast<CLockedList*>(context);
    const LONG before = list->GetCount();
    list->AddTail(reinterpret_cast<DWORD_PTR>(mode));
    if (list->GetCount() == before) {
        delete mode; // no node for it: the list is unchanged
        return DDENUMRET_CANCEL;
    }
    return DDENUMRET_OK;
}

bool CMonitorDevice::GatherDirectDrawModes() {
    LPDIRECTDRAW created = nullptr;
    if (FAILED(DirectDrawCreate(nullptr, &created, nullptr)) || created == nullptr) {
        return false;
    }
    CComPtr<IDirectDraw> first(created);
    IDirectDraw2* second = nullptr;
    if (FAILED(first->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&second))) ||
        second == nullptr) {
        return false;
    }
    directDraw_.Reset(second);
    first.Reset();
    return SUCCEEDED(directDraw_->EnumDisplayModes(0, nullptr, &directDrawModes_,
                                                   &CMonitorDevice::CollectDirectDrawMode)) &&
           directDrawModes_.GetCount() > 0;
}

// The list is gathered once per object; each index gives the item at that position.
HRESULT CMonitorDevice::EnumDirectDrawModes(DWORD* width, DWORD* height, DWORD* index, DWORD) {
    if (width == nullptr || height == nullptr || index == nullptr) {
        return E_UNEXPECTED;
    }
    if (*index == 0 && !directDraw_ && !GatherDirectDrawModes()) {
        return E_UNEXPECTED;
    }
    if (*index >= static_cast<DWORD>(directDrawModes_.GetCount())) {
        return E_UNEXPECTED;
    }
    ListNode* node = directDrawModes_.First();
    for (DWORD position = 0; position < *index; ++position) {
        node = directDrawModes_.Next(node);
    }
    const auto* mode = reinterpret_cast<const DirectDrawMode*>(directDrawModes_.GetData(node));
    *width = mode->width;
    *height = mode->height;
    ++*index;
    return S_OK;
}

HRESULT CMonitorDevice::EnumRefreshRates(LONG* rate, DWORD_PTR* cursor, LONG depth, DWORD width,
                                         DWORD height) {
    if (cursor == nullptr) {
        return E_UNEXPECTED;
    }
    if (rate == nullptr) {
        if (*cursor > kRefreshListNext) {
            delete ListIn<CRefreshList>(*cursor);
        }
        *cursor = 0;
        return S_OK;
    }
    if (*cursor == kRefreshSpecialFirst) {
        *rate = -1;
        *cursor = kRefreshSpecialSecond;
        return S_OK;
    }
    if (*cursor == kRefreshSpecialSecond) {
        *rate = 0;
        *cursor = kRefreshListNext;
        return S_OK;
    }
    LONG next = kNoMoreRates;
    CRefreshList* list = nullptr;
    if (*cursor == kRefreshListNext) {
        list = StartList<CRefreshList>(cursor);
        if (list == nullptr) {
            return E_UNEXPECTED;
        }
        char key[512];
        if (!ModeKey(key, width, height, &depth)) {
            return E_UNEXPECTED;
        }
        list->List(key, HKEY_LOCAL_MACHINE);
        next = list->First();
    } else {
        list = ListIn<CRefreshList>(*cursor);
        next = list->Next();
    }
    // The end of the list here leaves it in the cursor until the caller's reset call.
    if (next == kNoMoreRates) {
        return E_UNEXPECTED;
    }
    // Only the rates the driver accepts for the current mode are given.
    while (!DeviceChannel().SetRefreshRate(next, false)) {
        next = list->Next();
        if (next == kNoMoreRates) {
            ReleaseList<CRefreshList>(cursor);
            return E_UNEXPECTED;
        }
    }
    *rate = next;
    return S_OK;
}

HRESULT CMonitorDevice::ReadGamma() {
    return DeviceChannel().ReadGamma() ? S_OK : E_UNEXPECTED;
}

HRESULT CMonitorDevice::Reserved1(DWORD, DWORD) {
    return NeedsPosition([] { return E_NOTIMPL; });
}

HRESULT CMonitorDevice::Reserved2(DWORD, DWORD, DWORD) {
    return NeedsPosition([] { return E_NOTIMPL; });
}

HRESULT CMonitorDevice::GetPositionRange(LONG* first, LONG* second, DWORD* index) {
    return CheckPositionRange(first, second, index);
}

HRESULT CMonitorDevice::GetOutputMode(DWORD* code) {
    return NeedsOnOff([&] {
        if (code == nullptr) {
            return E_UNEXPECTED;
        }
        *code = (outputState_ & 0x1) != 0 ? OUTPUT_MODE_ON : OUTPUT_MODE_OFF;
        return S_OK;
    });
}

HRESULT CMonitorDevice::SetOutputMode(DWORD code, BOOL apply) {
    return NeedsOnOff([&] {
        if (code == OUTPUT_MODE_OFF) {
            outputState_ &= ~DWORD{0x1};
        } else if (code == OUTPUT_MODE_ON) {
            outputState_ |= 0x1;
        } else {
            return E_UNEXPECTED;
        }
        if (apply && !DeviceChannel().SetOutputStateCommitted(outputState_)) {
            return E_UNEXPECTED;
        }
        return S_OK;
    });
}

HRESULT CMonitorDevice::EnumOutputMode(DWORD* code, DWORD* index) {
    static const DWORD kCodes[] = {OUTPUT_MODE_OFF, OUTPUT_MODE_ON};
    return NeedsOnOff([&] { return EnumCodes(code, index, kCodes); });
}

HRESULT CMonitorDevice::Resize(LONG dwidth, LONG dheight) {
    return DeviceChannel().ResizePicture(dwidth, dheight, false) == 0 ? S_OK : E_UNEXPECTED;
}

HRESULT CMonitorDevice::MoveUp(BOOL fine) {
    return NeedsPosition([&] { return Move(0, -VerticalStep(fine)); });
}

// Without the position gate the other moves have: clients may rely on it.
HRESULT CMonitorDevice::MoveDown(BOOL fine) {
    return Move(0, VerticalStep(fine));
}

HRESULT CMonitorDevice::MoveLeft(BOOL fine) {
    return NeedsPosition([&] { return Move(-HorizontalStep(fine), 0); });
}

HRESULT CMonitorDevice::MoveRight(BOOL fine) {
    return NeedsPosition([&] { return Move(HorizontalStep(fine), 0); });
}

// A set bit marks a direction the driver refuses: 1 up, 2 down, 4 left, 8 right.
HRESULT CMonitorDevice::TestMoves(BOOL fine, DWORD* mask) {
    return NeedsPosition([&] {
        if (mask == nullptr) {
            return E_UNEXPECTED;
        }
        const LONG s = VerticalStep(fine);
        const LONG t = HorizontalStep(fine);
        CMonitorChannel& channel = DeviceChannel();
        *mask = 0;
        *mask |= channel.TestMove(0, -s) != 0 ? 0x1 : 0;
        *mask |= channel.TestMove(0, s) != 0 ? 0x2 : 0;
        *mask |= channel.TestMove(-t, 0) != 0 ? 0x4 : 0;
        *mask |= channel.TestMove(t, 0) != 0 ? 0x8 : 0;
        return S_OK;
    });
}

HRESULT CMonitorDevice::ApplyGeometry(BOOL withGamma) {
    CMonitorChannel& channel = DeviceChannel();
    LONG x = 0, y = 0;
    if (channel.ReadPosition(&x, &y) == 0) {
        channel.MovePosition(screenPosX_ - x, screenPosY_ - y, true);
    }
    LONG width = 0, height = 0;
    if (channel.ReadSize(&width, &height) == 0) {
        channel.ResizePicture(screenSizeX_ - width, screenSizeY_ - height, true);
    }
    if (withGamma && !channel.SetGamma(gamma_, true)) {
        return E_UNEXPECTED;
    }
    return S_OK;
}

// Moves and resizes by nothing with commit, which makes the driver keep the current geometry.
HRESULT CMonitorDevice::StoreGeometry() {
    CMonitorChannel& channel = DeviceChannel();
    channel.ReadPosition(&screenPosX_, &screenPosY_);
    channel.ReadSize(&screenSizeX_, &screenSizeY_);
    channel.MovePosition(0, 0, true);
    channel.ResizePicture(0, 0, true);
    channel.GetGamma(&gamma_);
    return S_OK;
}

HRESULT CMonitorDevice::SendPositionCommand(BOOL second) {
    return SendPosition(second);
}

HRESULT CMonitorDevice::ShrinkWidth(BOOL fine) {
    return NeedsSize([&] { return Resize(fine ? -3 : -10, 0); });
}

HRESULT CMonitorDevice::GrowWidth(BOOL fine) {
    return NeedsSize([&] { return Resize(fine ? 3 : 10, 0); });
}

HRESULT CMonitorDevice::ShrinkHeight(BOOL fine) {
    return NeedsSize([&] { return Resize(0, fine ? -2 : -7); });
}

HRESULT CMonitorDevice::GrowHeight(BOOL fine) {
    return NeedsSize([&] { return Resize(0, fine ? 2 : 7); });
}

// A set bit marks a change the driver refuses: 8 shorter, 4 taller, 2 narrower, 1 wider.
HRESULT CMonitorDevice::TestResizes(BOOL fine, DWORD* mask) {
    return NeedsSize([&] {
        if (mask == nullptr) {
            return E_UNEXPECTED;
        }
        const LONG w = fine ? 3 : 10;
        const LONG h = fine ? 2 : 7;
        CMonitorChannel& channel = DeviceChannel();
        *mask = 0;
        *mask |= channel.TestResize(0, -h) != 0 ? 0x8 : 0;
        *mask |= channel.TestResize(0, h) != 0 ? 0x4 : 0;
        *mask |= channel.TestResize(-w, 0) != 0 ? 0x2 : 0;
        *mask |= channel.TestResize(w, 0) != 0 ? 0x1 : 0;
        return S_OK;
    });
}

// Up to eight attempts, each failed one followed by a 500 ms sleep.
HRESULT CMonitorDevice::SendGlobalValue(DWORD value) {
    for (int attempt = 0; attempt < kGlobalValueAttempts; ++attempt) {
        if (DeviceChannel().SendGlobalValue(value) == 0) {
            return S_OK;
        }
        Sleep(kGlobalValueRetryMs);
    }
    return E_UNEXPECTED;
}
