// The host's DirectDraw object for the default device, the machine's primary display: its modes
// as the display's driver lists them, and mode changes through the display's own service. One
// reference count serves both interfaces; the object counts itself among the machine's live
// DirectDraw objects, so a test sees one that was never released.
#pragma once

#include <memory>

#include "platform/host/com_object.h"
#include "platform/host/ddraw.h"
#include "sim/display_driver.h"

namespace host {

class DirectDrawObject final : public ComObject<DirectDrawObject, IDirectDraw, IDirectDraw2> {
public:
    static HRESULT Create(LPDIRECTDRAW* directDraw);

    // Each distinct size and depth of the display's mode list once, in the list's order. A
    // filter's width, height, bit count and refresh rate, where its flags mark them, must match.
    HRESULT STDMETHODCALLTYPE EnumDisplayModes(DWORD flags, LPDDSURFACEDESC filter, LPVOID context,
                                               LPDDENUMMODESCALLBACK callback) override;
    // The display changes to the mode (refresh rate 0: the driver's choice) without a restart
    // and without a change of the stored mode. DDERR_INVALIDMODE for a mode the display does not
    // offer, DDERR_GENERIC for any other refusal.
    HRESULT STDMETHODCALLTYPE SetDisplayMode(DWORD width, DWORD height, DWORD bits) override;
    HRESULT STDMETHODCALLTYPE SetDisplayMode(DWORD width, DWORD height, DWORD bits,
                                             DWORD refreshRate, DWORD flags) override;
    // Goes back to the mode the display had before this object first changed it; DD_OK with
    // nothing to do when it has not.
    HRESULT STDMETHODCALLTYPE RestoreDisplayMode() override;

    HRESULT STDMETHODCALLTYPE Compact() override;
    HRESULT STDMETHODCALLTYPE CreateClipper(DWORD flags, IDirectDrawClipper** clipper,
                                            IUnknown* outer) override;
    HRESULT STDMETHODCALLTYPE CreatePalette(DWORD flags, PALETTEENTRY* entries,
                                            IDirectDrawPalette** palette, IUnknown* outer) override;
    HRESULT STDMETHODCALLTYPE CreateSurface(LPDDSURFACEDESC description,
                                            IDirectDrawSurface** surface, IUnknown* outer) override;
    HRESULT STDMETHODCALLTYPE DuplicateSurface(IDirectDrawSurface* surface,
                                               IDirectDrawSurface** duplicate) override;
    HRESULT STDMETHODCALLTYPE EnumSurfaces(DWORD flags, LPDDSURFACEDESC filter, LPVOID context,
                                           LPDDENUMSURFACESCALLBACK callback) override;
    HRESULT STDMETHODCALLTYPE FlipToGDISurface() override;
    HRESULT STDMETHODCALLTYPE GetCaps(DDCAPS* driverCaps, DDCAPS* helCaps) override;
    HRESULT STDMETHODCALLTYPE GetDisplayMode(LPDDSURFACEDESC description) override;
    HRESULT STDMETHODCALLTYPE GetFourCCCodes(DWORD* count, DWORD* codes) override;
    HRESULT STDMETHODCALLTYPE GetGDISurface(IDirectDrawSurface** surface) override;
    HRESULT STDMETHODCALLTYPE GetMonitorFrequency(DWORD* frequency) override;
    HRESULT STDMETHODCALLTYPE GetScanLine(DWORD* line) override;
    HRESULT STDMETHODCALLTYPE GetVerticalBlankStatus(BOOL* inBlank) override;
    HRESULT STDMETHODCALLTYPE Initialize(GUID* device) override;
    HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND__* window, DWORD flags) override;
    HRESULT STDMETHODCALLTYPE WaitForVerticalBlank(DWORD flags, HANDLE event) override;
    HRESULT STDMETHODCALLTYPE GetAvailableVidMem(LPDDSCAPS caps, DWORD* total,
                                                 DWORD* free) override;

    HRESULT Find(REFIID riid, void** object);

private:
    DirectDrawObject(std::shared_ptr<sim::DisplayDriver> display,
                     const std::shared_ptr<std::atomic<long>>& live);
    ~DirectDrawObject();
    friend ComObject;

    HRESULT ChangeMode(const sim::DisplayMode& mode, bool withRate);

    std::shared_ptr<sim::DisplayDriver> display_;
    bool changed_ = false;
    sim::DisplayMode before_; // the mode before the first change
};

} // namespace host
