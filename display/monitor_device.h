// The monitor output of a card: its stored settings (colour depth, resolution, refresh rate and
// kind, gamma, picture position and size), detection on its display, the current settings read
// from the driver, and changes sent through the display-settings service, DirectDraw and the
// monitor channel's escapes. It lists the depths, resolutions and rates of the driver's mode
// keys and the modes DirectDraw reports.
#pragma once

#include <span>

#include "display/monitor_channel.h"
#include "display/output_device.h"
#include "foundation/com_ptr.h"
#include "foundation/locked_list.h"

class CMonitorDevice final
    : public COutputDevice<CMonitorDevice, IMonitorPrimary, IMonitorDevice, CMonitorChannel> {
public:
    CMonitorDevice();
    explicit CMonitorDevice(WORD displayNumber);
    ~CMonitorDevice();

    // IMonitorPrimary: slot 6, after the deleting destructor.
    HRESULT STDMETHODCALLTYPE DeviceReserved(DWORD first, DWORD second) override;

    // IDisplayPersist
    HRESULT STDMETHODCALLTYPE Apply(DWORD flags) override;
    HRESULT STDMETHODCALLTYPE ReadHardware(DWORD flags) override;

    // IMonitorDevice (the slots COutputDevice does not answer)
    HRESULT STDMETHODCALLTYPE EnumColourDepths(LONG* depth, DWORD_PTR* cursor, DWORD width,
                                               DWORD height) override;
    HRESULT STDMETHODCALLTYPE EnumResolutions(LONG* width, LONG* height, DWORD_PTR* cursor,
                                              DWORD depth) override;
    HRESULT STDMETHODCALLTYPE GetDirectDrawMode(LONG* width, LONG* height) override;
    HRESULT STDMETHODCALLTYPE SetDirectDrawMode(DWORD width, DWORD height, BOOL apply) override;
    HRESULT STDMETHODCALLTYPE EnumDirectDrawModes(DWORD* width, DWORD* height, DWORD* index,
                                                  DWORD unused) override;
    HRESULT STDMETHODCALLTYPE EnumRefreshRates(LONG* rate, DWORD_PTR* cursor, LONG depth,
                                               DWORD width, DWORD height) override;
    HRESULT STDMETHODCALLTYPE ReadGamma() override;
    HRESULT STDMETHODCALLTYPE Reserved1(DWORD first, DWORD second) override;
    HRESULT STDMETHODCALLTYPE Reserved2(DWORD first, DWORD second, DWORD third) override;
    HRESULT STDMETHODCALLTYPE GetPositionRange(LONG* first, LONG* second, DWORD* index) override;
    HRESULT STDMETHODCALLTYPE GetOutputMode(DWORD* code) override;
    HRESULT STDMETHODCALLTYPE SetOutputMode(DWORD code, BOOL apply) override;
    HRESULT STDMETHODCALLTYPE EnumOutputMode(DWORD* code, DWORD* index) override;
    HRESULT STDMETHODCALLTYPE MoveUp(BOOL fine) override;
    HRESULT STDMETHODCALLTYPE MoveDown(BOOL fine) override;
    HRESULT STDMETHODCALLTYPE MoveLeft(BOOL fine) override;
    HRESULT STDMETHODCALLTYPE MoveRight(BOOL fine) override;
    HRESULT STDMETHODCALLTYPE TestMoves(BOOL fine, DWORD* mask) override;
    HRESULT STDMETHODCALLTYPE ApplyGeometry(BOOL withGamma) override;
    HRESULT STDMETHODCALLTYPE StoreGeometry() override;
    HRESULT STDMETHODCALLTYPE SendPositionCommand(BOOL second) override;
    HRESULT STDMETHODCALLTYPE ShrinkWidth(BOOL fine) override;
    HRESULT STDMETHODCALLTYPE GrowWidth(BOOL fine) override;
    HRESULT STDMETHODCALLTYPE ShrinkHeight(BOOL fine) override;
    HRESULT STDMETHODCALLTYPE GrowHeight(BOOL fine) override;
    HRESULT STDMETHODCALLTYPE TestResizes(BOOL fine, DWORD* mask) override;
    HRESULT STDMETHODCALLTYPE SendGlobalValue(DWORD value) override;

    // What the device base asks of a device.
    static const CLSID& ClassId();
    static const char* Description();
    static std::span<const StoredValue<CMonitorDevice>> StoredValues();
    static std::span<const StatusAnswer> StatusAnswers();
    void CloneInto(CMonitorDevice& copy) const;

    // The callback of DirectDraw's mode enumeration: appends {width, height} of the description
    // to the mode list given as context. It stops at a null description or one of another size
    // than the platform's description, and passes over a call without a list.
    static HRESULT WINAPI CollectDirectDrawMode(LPDDSURFACEDESC description, LPVOID context);

    // The size of a DirectDraw mode description on the platform (108 bytes on 32-bit Windows).
    static constexpr DWORD kModeDescriptionSize = sizeof(DDSURFACEDESC);
    static_assert(sizeof(void*) != 4 || kModeDescriptionSize == 108,
                  "the platform's mode description is 108 bytes");

private:
    // One item of the DirectDraw mode list.
    struct DirectDrawMode {
        DWORD width;
        DWORD height;
    };
    static_assert(sizeof(DirectDrawMode) == 8);

    // The driver key path buffer of the enumerations.
    static constexpr DWORD kDriverKeyCapacity = 256;
    // The driver key path relative to HKEY_LOCAL_MACHINE; false when it does not fit the buffer.
    bool DriverKeyPath(char (&path)[kDriverKeyCapacity]) const;
    // The mode key below HKEY_LOCAL_MACHINE, from the driver key path: format takes the path
    // and, for the refresh list, depth, width and height; "DDRawModes" instead of "Modes" for
    // sizes up to 640 by 400. False when the driver key path does not fit the 256-byte buffer.
    bool ModeKey(char (&key)[512], DWORD width, DWORD height, const LONG* depth) const;
    // Gathers DirectDraw's modes once: false when DirectDraw cannot be reached, the enumeration
    // fails or lists nothing.
    bool GatherDirectDrawModes();
    // A resize by the offsets without commit; E_UNEXPECTED when the driver refuses it.
    HRESULT Resize(LONG dwidth, LONG dheight);
    template <class Body> HRESULT NeedsSize(Body body) {
        return Gated(kCapabilityWord, DLCAPS_SIZE, body);
    }

    CLockedList directDrawModes_;
    LONG screenPosX_ = 0;
    LONG screenPosY_ = 0;
    LONG screenSizeX_ = 0;
    LONG screenSizeY_ = 0;
    CComPtr<IDirectDraw2> directDraw_;
};
