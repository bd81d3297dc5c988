// Host display calls. A device context names one display of the simulated machine; its escapes
// reach that display's driver. Contexts are not kernel handles and have a table of their own;
// a context outlives neither its display nor its machine.
#include "platform/host/display.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <mutex>
#include <strings.h>
#include <unordered_map>

#include "platform/host/immortal.h"
#include "platform/host/kernel.h"
#include "sim/machine.h"

static_assert(sizeof(DEVMODEA) == 156);
static_assert(offsetof(DEVMODEA, dmSize) == 36);
static_assert(offsetof(DEVMODEA, dmFields) == 40);
static_assert(offsetof(DEVMODEA, dmBitsPerPel) == 104);
static_assert(offsetof(DEVMODEA, dmPelsWidth) == 108);
static_assert(offsetof(DEVMODEA, dmPelsHeight) == 112);
static_assert(offsetof(DEVMODEA, dmDisplayFlags) == 116);
static_assert(offsetof(DEVMODEA, dmDisplayFrequency) == 120);

namespace {

class ContextTable {
public:
    HDC Add(std::weak_ptr<sim::DisplayDriver> display) {
        std::lock_guard<std::mutex> hold(lock_);
        next_ += 4;
        contexts_[next_] = std::move(display);
        return reinterpret_cast<HDC>(next_);
    }
    // The display of a context; null for an unknown context or one whose machine is gone.
    std::shared_ptr<sim::DisplayDriver> Find(HDC dc) {
        std::lock_guard<std::mutex> hold(lock_);
        auto found = contexts_.find(reinterpret_cast<uintptr_t>(dc));
        return found == contexts_.end() ? nullptr : found->second.lock();
    }
    bool Remove(HDC dc) {
        std::lock_guard<std::mutex> hold(lock_);
        return contexts_.erase(reinterpret_cast<uintptr_t>(dc)) > 0;
    }

private:
    std::mutex lock_;
    std::unordered_map<uintptr_t, std::weak_ptr<sim::DisplayDriver>> contexts_;
    uintptr_t next_ = 0x01000000; // apart from kernel handle values
};

ContextTable& Contexts() {
    return host::Immortal<ContextTable>();
}

// The part of a caller's mode record that lies within its dmSize.
bool Holds(const DEVMODEA& mode, size_t end) {
    return mode.dmSize >= end;
}

} // namespace

HDC WINAPI CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR, const DEVMODEA*) {
    // The display is named by the driver argument; with "DISPLAY" (or none) a device name
    // chooses a display of its own.
    const char* name = driver;
    if (device != nullptr && (driver == nullptr || strcasecmp(driver, "DISPLAY") == 0)) {
        name = device;
    }
    sim::Machine& machine = sim::Machine::Current();
    std::shared_ptr<sim::DisplayDriver> display = machine.Displays().Find(name, machine.Version());
    if (!display) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return Contexts().Add(display);
}

BOOL WINAPI DeleteDC(HDC dc) {
    return Contexts().Remove(dc) ? TRUE : FALSE;
}

int WINAPI ExtEscape(HDC dc, int escape, int inputSize, LPCSTR input, int outputSize,
                     LPSTR output) {
    std::shared_ptr<sim::DisplayDriver> display = Contexts().Find(dc);
    if (!display) {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    return display->Escape(escape, inputSize, input, outputSize, output);
}

namespace {

LONG ChangeModeOf(sim::DisplayDriver& display, LPDEVMODEA mode, DWORD flags) {
    if (mode == nullptr) {
        return display.ChangeMode(nullptr, flags);
    }
    if (!Holds(*mode, offsetof(DEVMODEA, dmDisplayFrequency) + sizeof(DWORD))) {
        return DISP_CHANGE_BADMODE;
    }
    sim::ModeRequest request;
    request.depth = (mode->dmFields & DM_BITSPERPEL) != 0;
    request.width = (mode->dmFields & DM_PELSWIDTH) != 0;
    request.height = (mode->dmFields & DM_PELSHEIGHT) != 0;
    request.refresh = (mode->dmFields & DM_DISPLAYFREQUENCY) != 0;
    request.mode.depth = mode->dmBitsPerPel;
    request.mode.width = mode->dmPelsWidth;
    request.mode.height = mode->dmPelsHeight;
    request.mode.refresh = static_cast<int32_t>(mode->dmDisplayFrequency);
    return display.ChangeMode(&request, flags);
}

} // namespace

LONG WINAPI ChangeDisplaySettingsA(LPDEVMODEA mode, DWORD flags) {
    return ChangeModeOf(*sim::Machine::Current().Displays().Primary(), mode, flags);
}

LONG WINAPI ChangeDisplaySettingsExA(LPCSTR deviceName, LPDEVMODEA mode, HWND, DWORD flags,
                                     LPVOID) {
    if (deviceName == nullptr) {
        return ChangeDisplaySettingsA(mode, flags);
    }
    sim::Machine& machine = sim::Machine::Current();
    std::shared_ptr<sim::DisplayDriver> display =
        machine.Displays().FindDevice(deviceName, machine.Version());
    if (!display) {
        return DISP_CHANGE_BADPARAM;
    }
    return ChangeModeOf(*display, mode, flags);
}

BOOL WINAPI EnumDisplaySettingsA(LPCSTR deviceName, DWORD modeNumber, LPDEVMODEA mode) {
    if (mode == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    sim::Machine& machine = sim::Machine::Current();
    // The 9x line takes no device name here.
    std::shared_ptr<sim::DisplayDriver> display;
    if (deviceName == nullptr) {
        display = machine.Displays().Primary();
    } else if (machine.Version().platformId != sim::kPlatform9x) {
        display = machine.Displays().FindDevice(deviceName, machine.Version());
    }
    if (!display) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    sim::DisplayMode found;
    if (modeNumber == ENUM_CURRENT_SETTINGS) {
        found = display->CurrentMode();
    } else if (modeNumber == ENUM_REGISTRY_SETTINGS) {
        found = display->RegistryMode();
    } else if (modeNumber < display->Layout().modes.size()) {
        found = display->Layout().modes[modeNumber];
    } else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!Holds(*mode, offsetof(DEVMODEA, dmDisplayFrequency) + sizeof(DWORD))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::memset(mode->dmDeviceName, 0, sizeof mode->dmDeviceName);
    std::strncpy(reinterpret_cast<char*>(mode->dmDeviceName), "DISPLAY", CCHDEVICENAME - 1);
    mode->dmSpecVersion = DM_SPECVERSION;
    mode->dmDriverExtra = 0;
    mode->dmFields =
        DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFLAGS | DM_DISPLAYFREQUENCY;
    mode->dmBitsPerPel = found.depth;
    mode->dmPelsWidth = found.width;
    mode->dmPelsHeight = found.height;
    mode->dmDisplayFlags = found.interlaced ? DM_INTERLACED : 0;
    mode->dmDisplayFrequency = static_cast<DWORD>(found.refresh);
    return TRUE;
}
