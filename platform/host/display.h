// Host declarations of the display calls: device contexts on displays and their driver escape
// (GDI), and the display-settings service with its mode record.
#pragma once

#include "platform/host/types.h"

struct HDC__ {
    int unused;
};
typedef HDC__* HDC;

#define CCHDEVICENAME 32
#define CCHFORMNAME 32

struct POINTL {
    LONG x;
    LONG y;
};

// The display form of the mode record (the printer fields of the union are not declared).
struct DEVMODEA {
    BYTE dmDeviceName[CCHDEVICENAME];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    POINTL dmPosition;
    DWORD dmDisplayOrientation;
    DWORD dmDisplayFixedOutput;
    short dmColor;
    short dmDuplex;
    short dmYResolution;
    short dmTTOption;
    short dmCollate;
    BYTE dmFormName[CCHFORMNAME];
    WORD dmLogPixels;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFlags;
    DWORD dmDisplayFrequency;
    DWORD dmICMMethod;
    DWORD dmICMIntent;
    DWORD dmMediaType;
    DWORD dmDitherType;
    DWORD dmReserved1;
    DWORD dmReserved2;
    DWORD dmPanningWidth;
    DWORD dmPanningHeight;
};
typedef DEVMODEA* LPDEVMODEA;

#define DM_SPECVERSION 0x0401
#define DM_BITSPERPEL 0x00040000L
#define DM_PELSWIDTH 0x00080000L
#define DM_PELSHEIGHT 0x00100000L
#define DM_DISPLAYFLAGS 0x00200000L
#define DM_DISPLAYFREQUENCY 0x00400000L
#define DM_INTERLACED 0x00000002

#define ENUM_CURRENT_SETTINGS ((DWORD)-1)
#define ENUM_REGISTRY_SETTINGS ((DWORD)-2)

#define CDS_UPDATEREGISTRY 0x00000001
#define CDS_TEST 0x00000002

#define DISP_CHANGE_SUCCESSFUL 0
#define DISP_CHANGE_RESTART 1
#define DISP_CHANGE_FAILED -1
#define DISP_CHANGE_BADMODE -2
#define DISP_CHANGE_NOTUPDATED -3
#define DISP_CHANGE_BADFLAGS -4
#define DISP_CHANGE_BADPARAM -5

#define QUERYESCSUPPORT 8

// A device context on the display named by the driver argument ("DISPLAY", or a display device
// name the platform class knows); null for any other name. The other arguments are not used
// for displays.
TZR_HOST_API HDC WINAPI CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output,
                                  const DEVMODEA* initData);
TZR_HOST_API BOOL WINAPI DeleteDC(HDC dc);
// Passes an escape to the driver of the context's display: above 0 done, 0 not offered by the
// driver, below 0 an error.
TZR_HOST_API int WINAPI ExtEscape(HDC dc, int escape, int inputSize, LPCSTR input, int outputSize,
                                  LPSTR output);

TZR_HOST_API LONG WINAPI ChangeDisplaySettingsA(LPDEVMODEA mode, DWORD flags);
// The same for the display deviceName names ("\\.\Display<n>"; null: the primary); any other name
// is DISP_CHANGE_BADPARAM.
TZR_HOST_API LONG WINAPI ChangeDisplaySettingsExA(LPCSTR deviceName, LPDEVMODEA mode, HWND window,
                                                  DWORD flags, LPVOID parameter);
TZR_HOST_API BOOL WINAPI EnumDisplaySettingsA(LPCSTR deviceName, DWORD modeNumber, LPDEVMODEA mode);
