// Host declarations of the DirectDraw calls the system uses: DirectDrawCreate for the default
// device and the IDirectDraw and IDirectDraw2 interfaces, with their documented ids, slot orders,
// records and values. Of the interface operations, EnumDisplayModes, SetDisplayMode and
// RestoreDisplayMode are answered; the others are declared for the slot order and answer
// DDERR_UNSUPPORTED.
#pragma once

#include "platform/host/com.h"

#define DD_OK S_OK
#define DDERR_GENERIC E_FAIL
#define DDERR_INVALIDPARAMS E_INVALIDARG
#define DDERR_UNSUPPORTED E_NOTIMPL
#define DDERR_INVALIDMODE ((HRESULT)0x88760050L)
#define DDERR_UNSUPPORTEDMODE ((HRESULT)0x8876024EL)

// What an enumeration callback answers: go on, or stop.
#define DDENUMRET_CANCEL 0
#define DDENUMRET_OK 1

// Fields of a surface description that hold a value.
#define DDSD_CAPS 0x00000001L
#define DDSD_HEIGHT 0x00000002L
#define DDSD_WIDTH 0x00000004L
#define DDSD_PITCH 0x00000008L
#define DDSD_PIXELFORMAT 0x00001000L
#define DDSD_REFRESHRATE 0x00040000L

#define DDPF_PALETTEINDEXED8 0x00000020L
#define DDPF_RGB 0x00000040L

extern "C" DECLSPEC_EXPORT const IID IID_IDirectDraw;
extern "C" DECLSPEC_EXPORT const IID IID_IDirectDraw2;

struct DDCOLORKEY {
    DWORD dwColorSpaceLowValue;
    DWORD dwColorSpaceHighValue;
};

struct DDPIXELFORMAT {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwFourCC;
    DWORD dwRGBBitCount;
    DWORD dwRBitMask;
    DWORD dwGBitMask;
    DWORD dwBBitMask;
    DWORD dwRGBAlphaBitMask;
};

struct DDSCAPS {
    DWORD dwCaps;
};
typedef DDSCAPS* LPDDSCAPS;

// The surface description; 108 bytes on the platform, where the surface pointer is 32 bits.
struct DDSURFACEDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwHeight;
    DWORD dwWidth;
    LONG lPitch;
    DWORD dwBackBufferCount;
    DWORD dwRefreshRate;
    DWORD dwAlphaBitDepth;
    DWORD dwReserved;
    LPVOID lpSurface;
    DDCOLORKEY ddckCKDestOverlay;
    DDCOLORKEY ddckCKDestBlt;
    DDCOLORKEY ddckCKSrcOverlay;
    DDCOLORKEY ddckCKSrcBlt;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS ddsCaps;
};
typedef DDSURFACEDESC* LPDDSURFACEDESC;

typedef HRESULT(WINAPI* LPDDENUMMODESCALLBACK)(LPDDSURFACEDESC description, LPVOID context);
typedef HRESULT(WINAPI* LPDDENUMSURFACESCALLBACK)(struct IDirectDrawSurface* surface,
                                                  LPDDSURFACEDESC description, LPVOID context);

struct IDirectDrawClipper;
struct IDirectDrawPalette;
struct IDirectDrawSurface;
struct DDCAPS;
struct PALETTEENTRY;
struct HWND__;

// The slots IDirectDraw and IDirectDraw2 share, in their order (3 to 20); SetDisplayMode (21)
// differs between them, WaitForVerticalBlank (22) follows it in both.
#define TZR_DIRECTDRAW_COMMON_SLOTS                                                                \
    virtual HRESULT STDMETHODCALLTYPE Compact() = 0;                                               \
    virtual HRESULT STDMETHODCALLTYPE CreateClipper(DWORD flags, IDirectDrawClipper** clipper,     \
                                                    IUnknown* outer) = 0;                          \
    virtual HRESULT STDMETHODCALLTYPE CreatePalette(                                               \
        DWORD flags, PALETTEENTRY* entries, IDirectDrawPalette** palette, IUnknown* outer) = 0;    \
    virtual HRESULT STDMETHODCALLTYPE CreateSurface(                                               \
        LPDDSURFACEDESC description, IDirectDrawSurface** surface, IUnknown* outer) = 0;           \
    virtual HRESULT STDMETHODCALLTYPE DuplicateSurface(IDirectDrawSurface* surface,                \
                                                       IDirectDrawSurface** duplicate) = 0;        \
    virtual HRESULT STDMETHODCALLTYPE EnumDisplayModes(                                            \
        DWORD flags, LPDDSURFACEDESC filter, LPVOID context, LPDDENUMMODESCALLBACK callback) = 0;  \
    virtual HRESULT STDMETHODCALLTYPE EnumSurfaces(DWORD flags, LPDDSURFACEDESC filter,            \
                                                   LPVOID context,                                 \
                                                   LPDDENUMSURFACESCALLBACK callback) = 0;         \
    virtual HRESULT STDMETHODCALLTYPE FlipToGDISurface() = 0;                                      \
    virtual HRESULT STDMETHODCALLTYPE GetCaps(DDCAPS* driverCaps, DDCAPS* helCaps) = 0;            \
    virtual HRESULT STDMETHODCALLTYPE GetDisplayMode(LPDDSURFACEDESC description) = 0;             \
    virtual HRESULT STDMETHODCALLTYPE GetFourCCCodes(DWORD* count, DWORD* codes) = 0;              \
    virtual HRESULT STDMETHODCALLTYPE GetGDISurface(IDirectDrawSurface** surface) = 0;             \
    virtual HRESULT STDMETHODCALLTYPE GetMonitorFrequency(DWORD* frequency) = 0;                   \
    virtual HRESULT STDMETHODCALLTYPE GetScanLine(DWORD* line) = 0;                                \
    virtual HRESULT STDMETHODCALLTYPE GetVerticalBlankStatus(BOOL* inBlank) = 0;                   \
    virtual HRESULT STDMETHODCALLTYPE Initialize(GUID* device) = 0;                                \
    virtual HRESULT STDMETHODCALLTYPE RestoreDisplayMode() = 0;                                    \
    virtual HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND__* window, DWORD flags) = 0

struct IDirectDraw : IUnknown {
    TZR_DIRECTDRAW_COMMON_SLOTS;
    virtual HRESULT STDMETHODCALLTYPE SetDisplayMode(DWORD width, DWORD height, DWORD bits) = 0;
    virtual HRESULT STDMETHODCALLTYPE WaitForVerticalBlank(DWORD flags, HANDLE event) = 0;
};
typedef IDirectDraw* LPDIRECTDRAW;

struct IDirectDraw2 : IUnknown {
    TZR_DIRECTDRAW_COMMON_SLOTS;
    virtual HRESULT STDMETHODCALLTYPE SetDisplayMode(DWORD width, DWORD height, DWORD bits,
                                                     DWORD refreshRate, DWORD flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE WaitForVerticalBlank(DWORD flags, HANDLE event) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetAvailableVidMem(LPDDSCAPS caps, DWORD* total,
                                                         DWORD* free) = 0;
};
typedef IDirectDraw2* LPDIRECTDRAW2;

#undef TZR_DIRECTDRAW_COMMON_SLOTS

// A DirectDraw object for the device: null is the default device, the primary display (no other
// device is offered: DDERR_INVALIDPARAMS). An outer object is refused with
// CLASS_E_NOAGGREGATION, as aggregation is not offered.
TZR_HOST_API HRESULT WINAPI DirectDrawCreate(GUID* device, LPDIRECTDRAW* directDraw,
                                             IUnknown* outer);
