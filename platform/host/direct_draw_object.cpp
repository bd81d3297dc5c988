#include "platform/host/direct_draw_object.h"

#include <new>
#include <vector>

#include "sim/machine.h"

namespace host {

namespace {

// The description of one mode as the enumeration hands it out.
DDSURFACEDESC Describe(const sim::DisplayMode& mode) {
    DDSURFACEDESC description{};
    description.dwSize = sizeof description;
    description.dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
    description.dwWidth = mode.width;
    description.dwHeight = mode.height;
    description.lPitch = static_cast<LONG>(mode.width * ((mode.depth + 7) / 8));
    DDPIXELFORMAT& format = description.ddpfPixelFormat;
    format.dwSize = sizeof format;
    format.dwRGBBitCount = mode.depth;
    if (mode.depth <= 8) {
        format.dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
    } else if (mode.depth == 16) {
        format.dwFlags = DDPF_RGB;
        format.dwRBitMask = 0xF800;
        format.dwGBitMask = 0x07E0;
        format.dwBBitMask = 0x001F;
    } else {
        format.dwFlags = DDPF_RGB;
        format.dwRBitMask = 0xFF0000;
        format.dwGBitMask = 0x00FF00;
        format.dwBBitMask = 0x0000FF;
    }
    return description;
}

bool Matches(const DDSURFACEDESC& filter, const sim::DisplayMode& mode) {
    return (!(filter.dwFlags & DDSD_WIDTH) || filter.dwWidth == mode.width) &&
           (!(filter.dwFlags & DDSD_HEIGHT) || filter.dwHeight == mode.height) &&
           (!(filter.dwFlags & DDSD_PIXELFORMAT) ||
            filter.ddpfPixelFormat.dwRGBBitCount == mode.depth) &&
           (!(filter.dwFlags & DDSD_REFRESHRATE) || filter.dwRefreshRate == 0 ||
            static_cast<int32_t>(filter.dwRefreshRate) == mode.refresh);
}

} // namespace

HRESULT DirectDrawObject::Create(LPDIRECTDRAW* directDraw) {
    sim::DisplaySet& displays = sim::Machine::Current().Displays();
    if (displays.DirectDrawCreateFault() != 0) {
        return displays.DirectDrawCreateFault();
    }
    auto* object =
        new (std::nothrow) DirectDrawObject(displays.Primary(), displays.DirectDrawCounter());
    if (object == nullptr) {
        return E_OUTOFMEMORY;
    }
    return HandOut(object, IID_IDirectDraw, reinterpret_cast<void**>(directDraw));
}

DirectDrawObject::DirectDrawObject(std::shared_ptr<sim::DisplayDriver> display,
                                   const std::shared_ptr<std::atomic<long>>& live)
    : ComObject(live), display_(std::move(display)) {}

DirectDrawObject::~DirectDrawObject() {
    RestoreDisplayMode();
}

HRESULT DirectDrawObject::Find(REFIID riid, void** object) {
    if (IsEqualIID(riid, IID_IDirectDraw)) {
        *object = static_cast<IDirectDraw*>(this);
    } else if (IsEqualIID(riid, IID_IDirectDraw2)) {
        *object = static_cast<IDirectDraw2*>(this);
    }
    return E_NOINTERFACE;
}

HRESULT DirectDrawObject::EnumDisplayModes(DWORD flags, LPDDSURFACEDESC filter, LPVOID context,
                                           LPDDENUMMODESCALLBACK callback) {
    if (callback == nullptr || flags != 0 ||
        (filter != nullptr && filter->dwSize != sizeof *filter)) {
        return DDERR_INVALIDPARAMS;
    }
    std::vector<sim::DisplayMode> listed;
    for (const sim::DisplayMode& mode : display_->Layout().modes) {
        bool seen = false;
        for (const sim::DisplayMode& earlier : listed) {
            seen = seen || earlier.SameSize(mode);
        }
        if (!seen && (filter == nullptr || Matches(*filter, mode))) {
            listed.push_back(mode);
        }
    }
    for (const sim::DisplayMode& mode : listed) {
        DDSURFACEDESC description = Describe(mode);
        if (callback(&description, context) == DDENUMRET_CANCEL) {
            break;
        }
    }
    return DD_OK;
}

HRESULT DirectDrawObject::ChangeMode(const sim::DisplayMode& mode, bool withRate) {
    sim::ModeRequest request;
    request.depth = request.width = request.height = true;
    request.refresh = withRate;
    request.mode = mode;
    const sim::DisplayMode current = display_->CurrentMode();
    int answer = display_->ChangeMode(&request, 0);
    if (answer == sim::kDispChangeSuccessful) {
        if (!changed_) {
            changed_ = true;
            before_ = current;
        }
        return DD_OK;
    }
    return answer == sim::kDispChangeBadMode ? DDERR_INVALIDMODE : DDERR_GENERIC;
}

HRESULT DirectDrawObject::SetDisplayMode(DWORD width, DWORD height, DWORD bits) {
    return SetDisplayMode(width, height, bits, 0, 0);
}

HRESULT DirectDrawObject::SetDisplayMode(DWORD width, DWORD height, DWORD bits, DWORD refreshRate,
                                         DWORD flags) {
    if (width == 0 || height == 0 || bits == 0 || flags != 0) {
        return DDERR_INVALIDPARAMS;
    }
    sim::DisplayMode mode;
    mode.width = width;
    mode.height = height;
    mode.depth = bits;
    mode.refresh = static_cast<int32_t>(refreshRate);
    return ChangeMode(mode, refreshRate != 0);
}

HRESULT DirectDrawObject::RestoreDisplayMode() {
    if (!changed_) {
        return DD_OK;
    }
    sim::ModeRequest request;
    request.depth = request.width = request.height = request.refresh = true;
    request.mode = before_;
    if (display_->ChangeMode(&request, 0) != sim::kDispChangeSuccessful) {
        return DDERR_GENERIC;
    }
    changed_ = false;
    return DD_OK;
}

HRESULT DirectDrawObject::Compact() {
    return DDERR_UNSUPPORTED;
}
HRESULT DirectDrawObject::CreateClipper(DWORD, IDirectDrawClipper**, IUnknown*) {
    return DDERR_UNSUPPORTED;
}
HRESULT DirectDrawObject::CreatePalette(DWORD, PALETTEENTRY*, IDirectDrawPalette**, IUnknown*) {
    return DDERR_UNSUPPORTED;
}
HRESULT DirectDrawObject::CreateSurface(LPDDSURFACEDESC, IDirectDrawSurface**, IUnknown*) {
    return DDERR_UNSUPPORTED;
}
HRESULT DirectDrawObject::DuplicateSurface(IDirectDrawSurface*, IDirectDrawSurface**) {
    return DDERR_UNSUPPORTED;
}
HRESULT DirectDrawObject::EnumSurfaces(DWORD, LPDDSURFACEDESC, LPVOID, LPDDENUMSURFACESCALLBACK) {
    return DDERR_UNSUPPORTED;
}
HRESULT DirectDrawObject::FlipToGDISurface() {
    return DDERR_UNSUPPORTED;
}
HRESULT DirectDrawObject::GetCaps(DDCAPS*, DDCAPS*) {
    return DDERR_UNSUPPORTED;
}
HRESULT DirectDrawObject::GetDisplayMode(LPDDSURFACEDESC) {
    return DDERR_UNSUPPORTED;
}
HRESULT DirectDrawObject::GetFourCCCodes(DWORD*, DWORD*) {
    return DDERR_UNSUPPORTED;
}
HRESULT DirectDrawObject::GetGDISurface(IDirectDrawSurface**) {
    return DDERR_UNSUPPORTED;
}
HRESULT DirectDrawObject::GetMonitorFrequency(DWORD*) {
    return DDERR_UNSUPPORTED;
}
HRESULT DirectDrawObject::GetScanLine(DWORD*) {
    return DDERR_UNSUPPORTED;
}
HRESULT DirectDrawObject::GetVerticalBlankStatus(BOOL*) {
    return DDERR_UNSUPPORTED;
}
HRESULT DirectDrawObject::Initialize(GUID*) {
    return DDERR_UNSUPPORTED;
}
HRESULT DirectDrawObject::SetCooperativeLevel(HWND__*, DWORD) {
    return DDERR_UNSUPPORTED;
}
HRESULT DirectDrawObject::WaitForVerticalBlank(DWORD, HANDLE) {
    return DDERR_UNSUPPORTED;
}
HRESULT DirectDrawObject::GetAvailableVidMem(LPDDSCAPS, DWORD*, DWORD*) {
    return DDERR_UNSUPPORTED;
}

} // namespace host
