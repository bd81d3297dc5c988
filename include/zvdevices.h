// The device-specific interfaces: each device's third interface. Slot order is part of the binary
// contract: clients call these operations by slot number, the reserved ones included. Stored
// 32-bit fields are LONG, interface value codes, indexes and bit masks DWORD, apply and fine
// flags BOOL (nonzero: send at once, or take the fine step), enumeration cursors that hold a list
// object DWORD_PTR.
#pragma once

#include "platform/win32.h"

// Device value codes, one code space for all device interfaces.
// Output modes, on bits 0 and 1 of a device's output state.
#define OUTPUT_MODE_BOTH_ON 1010   // both bits set
#define OUTPUT_MODE_UNCHANGED 1011 // accepted, nothing changes
#define OUTPUT_MODE_REFUSED 1012   // refused by every device
#define OUTPUT_MODE_OFF 1013       // bit 0 (and on the TV out and flat panel bit 1) clear
#define OUTPUT_MODE_ON 1014        // bit 0 set, bit 1 unchanged
// Signal forms (TV out: driver value 0 or 1; video in: crossbar input pin 0 or 1).
#define SIGNAL_FIRST 1022
#define SIGNAL_SECOND 1023
// TV systems. The TV out uses 1041, 1047 to 1049, 1051 and 1052; the video in 1042 to 1046, 1051
// and 1052; 1050 is used by neither.
#define TV_SYSTEM_1041 1041
#define TV_SYSTEM_PAL_B 1042
#define TV_SYSTEM_PAL_D 1043
#define TV_SYSTEM_PAL_G 1044
#define TV_SYSTEM_PAL_H 1045
#define TV_SYSTEM_PAL_I 1046
#define TV_SYSTEM_1047 1047
#define TV_SYSTEM_1048 1048
#define TV_SYSTEM_1049 1049
#define TV_SYSTEM_1050 1050
#define TV_SYSTEM_NTSC_M 1051
#define TV_SYSTEM_NTSC_M_J 1052
// Scan modes of the TV out: driver values 0 and 0x80000000.
#define SCAN_MODE_1060 1060
#define SCAN_MODE_1061 1061

// The monitor, 40 slots. Its primary table has one slot more than IDisplayDevice's: slot 6,
// DeviceReserved, after the deleting destructor (slot 5).
struct IMonitorDevice : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Detect() = 0;                               // 3
    virtual HRESULT STDMETHODCALLTYPE GetColourDepth(LONG* depth) = 0;            // 4
    virtual HRESULT STDMETHODCALLTYPE SetColourDepth(LONG depth, BOOL apply) = 0; // 5
    virtual HRESULT STDMETHODCALLTYPE EnumColourDepths(LONG* depth, DWORD_PTR* cursor, DWORD width,
                                                       DWORD height) = 0;           // 6
    virtual HRESULT STDMETHODCALLTYPE GetResolution(LONG* width, LONG* height) = 0; // 7
    virtual HRESULT STDMETHODCALLTYPE SetResolution(LONG width, LONG height,
                                                    BOOL apply) = 0; // 8
    virtual HRESULT STDMETHODCALLTYPE EnumResolutions(LONG* width, LONG* height, DWORD_PTR* cursor,
                                                      DWORD unused) = 0;                // 9
    virtual HRESULT STDMETHODCALLTYPE GetDirectDrawMode(LONG* width, LONG* height) = 0; // 10
    virtual HRESULT STDMETHODCALLTYPE SetDirectDrawMode(DWORD width, DWORD height,
                                                        BOOL apply) = 0; // 11
    virtual HRESULT STDMETHODCALLTYPE EnumDirectDrawModes(DWORD* width, DWORD* height, DWORD* index,
                                                          DWORD unused) = 0;      // 12
    virtual HRESULT STDMETHODCALLTYPE GetRefreshRate(LONG* rate, BYTE* kind) = 0; // 13
    virtual HRESULT STDMETHODCALLTYPE SetRefreshRate(LONG rate, BOOL apply) = 0;  // 14
    virtual HRESULT STDMETHODCALLTYPE EnumRefreshRates(LONG* rate, DWORD_PTR* cursor, LONG depth,
                                                       DWORD width, DWORD height) = 0; // 15
    virtual HRESULT STDMETHODCALLTYPE GetGamma(LONG* value) = 0;                       // 16
    virtual HRESULT STDMETHODCALLTYPE SetGamma(LONG value, BOOL apply) = 0;            // 17
    virtual HRESULT STDMETHODCALLTYPE GetGammaRange(LONG* value, DWORD* index) = 0;    // 18
    virtual HRESULT STDMETHODCALLTYPE ReadGamma() = 0;                                 // 19
    virtual HRESULT STDMETHODCALLTYPE Reserved1(DWORD first, DWORD second) = 0;        // 20
    virtual HRESULT STDMETHODCALLTYPE Reserved2(DWORD first, DWORD second,
                                                DWORD third) = 0; // 21
    virtual HRESULT STDMETHODCALLTYPE GetPositionRange(LONG* first, LONG* second,
                                                       DWORD* index) = 0;            // 22
    virtual HRESULT STDMETHODCALLTYPE GetOutputMode(DWORD* code) = 0;                // 23
    virtual HRESULT STDMETHODCALLTYPE SetOutputMode(DWORD code, BOOL apply) = 0;     // 24
    virtual HRESULT STDMETHODCALLTYPE EnumOutputMode(DWORD* code, DWORD* index) = 0; // 25
    virtual HRESULT STDMETHODCALLTYPE MoveUp(BOOL fine) = 0;                         // 26
    virtual HRESULT STDMETHODCALLTYPE MoveDown(BOOL fine) = 0;                       // 27
    virtual HRESULT STDMETHODCALLTYPE MoveLeft(BOOL fine) = 0;                       // 28
    virtual HRESULT STDMETHODCALLTYPE MoveRight(BOOL fine) = 0;                      // 29
    virtual HRESULT STDMETHODCALLTYPE TestMoves(BOOL fine, DWORD* mask) = 0;         // 30
    virtual HRESULT STDMETHODCALLTYPE ApplyGeometry(BOOL withGamma) = 0;             // 31
    virtual HRESULT STDMETHODCALLTYPE StoreGeometry() = 0;                           // 32
    virtual HRESULT STDMETHODCALLTYPE SendPositionCommand(BOOL second) = 0;          // 33
    virtual HRESULT STDMETHODCALLTYPE ShrinkWidth(BOOL fine) = 0;                    // 34
    virtual HRESULT STDMETHODCALLTYPE GrowWidth(BOOL fine) = 0;                      // 35
    virtual HRESULT STDMETHODCALLTYPE ShrinkHeight(BOOL fine) = 0;                   // 36
    virtual HRESULT STDMETHODCALLTYPE GrowHeight(BOOL fine) = 0;                     // 37
    virtual HRESULT STDMETHODCALLTYPE TestResizes(BOOL fine, DWORD* mask) = 0;       // 38
    virtual HRESULT STDMETHODCALLTYPE SendGlobalValue(DWORD value) = 0;              // 39
};

// The flat panel, 41 slots. The five-, four-argument slots that answer E_NOTIMPL take the
// monitor's arguments of the same operation.
struct IFlatPanelDevice : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Detect() = 0;                                    // 3
    virtual HRESULT STDMETHODCALLTYPE GetMaxResolution(LONG* width, LONG* height) = 0; // 4
    virtual HRESULT STDMETHODCALLTYPE SetScaling(LONG value, BOOL apply) = 0;          // 5
    virtual HRESULT STDMETHODCALLTYPE GetScaling(LONG* value) = 0;                     // 6
    virtual HRESULT STDMETHODCALLTYPE Reserved1(DWORD first, DWORD second) = 0;        // 7
    virtual HRESULT STDMETHODCALLTYPE SetOrientation(LONG value, BOOL apply) = 0;      // 8
    virtual HRESULT STDMETHODCALLTYPE GetOrientation(LONG* value) = 0;                 // 9
    virtual HRESULT STDMETHODCALLTYPE Reserved2(DWORD first, DWORD second) = 0;        // 10
    virtual HRESULT STDMETHODCALLTYPE GetOutputMode(DWORD* code) = 0;                  // 11
    virtual HRESULT STDMETHODCALLTYPE SetOutputMode(DWORD code, BOOL apply) = 0;       // 12
    virtual HRESULT STDMETHODCALLTYPE EnumOutputMode(DWORD* code, DWORD* index) = 0;   // 13
    virtual HRESULT STDMETHODCALLTYPE MoveUp(BOOL fine) = 0;                           // 14
    virtual HRESULT STDMETHODCALLTYPE MoveDown(BOOL fine) = 0;                         // 15
    virtual HRESULT STDMETHODCALLTYPE MoveLeft(BOOL fine) = 0;                         // 16
    virtual HRESULT STDMETHODCALLTYPE MoveRight(BOOL fine) = 0;                        // 17
    virtual HRESULT STDMETHODCALLTYPE Reserved3(DWORD first) = 0;                      // 18
    virtual HRESULT STDMETHODCALLTYPE ReadPanelSettings() = 0;                         // 19
    virtual HRESULT STDMETHODCALLTYPE ApplyPanelSettings(BOOL withGamma) = 0;          // 20
    virtual HRESULT STDMETHODCALLTYPE GetRefreshRate(LONG* rate, BYTE* kind) = 0;      // 21
    virtual HRESULT STDMETHODCALLTYPE SetRefreshRate(LONG rate, BOOL apply) = 0;       // 22
    virtual HRESULT STDMETHODCALLTYPE EnumRefreshRates(LONG* rate, DWORD_PTR* cursor, LONG depth,
                                                       DWORD width, DWORD height) = 0; // 23
    virtual HRESULT STDMETHODCALLTYPE GetGamma(LONG* value) = 0;                       // 24
    virtual HRESULT STDMETHODCALLTYPE SetGamma(LONG value, BOOL apply) = 0;            // 25
    virtual HRESULT STDMETHODCALLTYPE GetGammaRange(LONG* value, DWORD* index) = 0;    // 26
    virtual HRESULT STDMETHODCALLTYPE GetColourDepth(LONG* depth) = 0;                 // 27
    virtual HRESULT STDMETHODCALLTYPE SetColourDepth(LONG depth, BOOL apply) = 0;      // 28
    virtual HRESULT STDMETHODCALLTYPE EnumColourDepths(LONG* depth, DWORD_PTR* cursor, DWORD width,
                                                       DWORD height) = 0;           // 29
    virtual HRESULT STDMETHODCALLTYPE GetResolution(LONG* width, LONG* height) = 0; // 30
    virtual HRESULT STDMETHODCALLTYPE SetResolution(LONG width, LONG height,
                                                    BOOL apply) = 0; // 31
    virtual HRESULT STDMETHODCALLTYPE EnumResolutions(LONG* width, LONG* height, DWORD_PTR* cursor,
                                                      DWORD unused) = 0;        // 32
    virtual HRESULT STDMETHODCALLTYPE Reserved4(DWORD first, DWORD second) = 0; // 33
    virtual HRESULT STDMETHODCALLTYPE Reserved5(DWORD first, DWORD second,
                                                DWORD third) = 0; // 34
    virtual HRESULT STDMETHODCALLTYPE Reserved6(DWORD first, DWORD second, DWORD third,
                                                DWORD fourth) = 0;                 // 35
    virtual HRESULT STDMETHODCALLTYPE HasOrientation() = 0;                        // 36
    virtual HRESULT STDMETHODCALLTYPE HasScaling() = 0;                            // 37
    virtual HRESULT STDMETHODCALLTYPE IsPositionSupported() = 0;                   // 38
    virtual HRESULT STDMETHODCALLTYPE HasGamma() = 0;                              // 39
    virtual HRESULT STDMETHODCALLTYPE LCDFunction(DWORD command, LONG* value) = 0; // 40
};

// The TV out, 61 slots.
struct ITvOutDevice : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Detect() = 0;                                         // 3
    virtual HRESULT STDMETHODCALLTYPE GetMaxResolution(LONG* width, LONG* height) = 0;      // 4
    virtual HRESULT STDMETHODCALLTYPE GetBrightness(LONG* value) = 0;                       // 5
    virtual HRESULT STDMETHODCALLTYPE SetBrightness(LONG value, BOOL apply) = 0;            // 6
    virtual HRESULT STDMETHODCALLTYPE GetBrightnessRange(LONG* value, DWORD* index) = 0;    // 7
    virtual HRESULT STDMETHODCALLTYPE GetContrast(LONG* value) = 0;                         // 8
    virtual HRESULT STDMETHODCALLTYPE SetContrast(LONG value, BOOL apply) = 0;              // 9
    virtual HRESULT STDMETHODCALLTYPE GetContrastRange(LONG* value, DWORD* index) = 0;      // 10
    virtual HRESULT STDMETHODCALLTYPE GetSaturation(LONG* value) = 0;                       // 11
    virtual HRESULT STDMETHODCALLTYPE SetSaturation(LONG value, BOOL apply) = 0;            // 12
    virtual HRESULT STDMETHODCALLTYPE GetSaturationRange(LONG* value, DWORD* index) = 0;    // 13
    virtual HRESULT STDMETHODCALLTYPE GetHue(LONG* value) = 0;                              // 14
    virtual HRESULT STDMETHODCALLTYPE SetHue(LONG value, BOOL apply) = 0;                   // 15
    virtual HRESULT STDMETHODCALLTYPE GetHueRange(LONG* value, DWORD* index) = 0;           // 16
    virtual HRESULT STDMETHODCALLTYPE GetGamma(LONG* value) = 0;                            // 17
    virtual HRESULT STDMETHODCALLTYPE SetGamma(LONG value, BOOL apply) = 0;                 // 18
    virtual HRESULT STDMETHODCALLTYPE GetGammaRange(LONG* value, DWORD* index) = 0;         // 19
    virtual HRESULT STDMETHODCALLTYPE GetSharpness(LONG* value) = 0;                        // 20
    virtual HRESULT STDMETHODCALLTYPE SetSharpness(LONG value, BOOL apply) = 0;             // 21
    virtual HRESULT STDMETHODCALLTYPE GetSharpnessRange(LONG* value, DWORD* index) = 0;     // 22
    virtual HRESULT STDMETHODCALLTYPE GetSignal(DWORD* code) = 0;                           // 23
    virtual HRESULT STDMETHODCALLTYPE SetSignal(DWORD code, BOOL apply) = 0;                // 24
    virtual HRESULT STDMETHODCALLTYPE EnumSignal(DWORD* code, DWORD* index) = 0;            // 25
    virtual HRESULT STDMETHODCALLTYPE GetSystem(DWORD* code) = 0;                           // 26
    virtual HRESULT STDMETHODCALLTYPE SetSystem(DWORD code, BOOL apply) = 0;                // 27
    virtual HRESULT STDMETHODCALLTYPE EnumSystem(DWORD* code, DWORD* count) = 0;            // 28
    virtual HRESULT STDMETHODCALLTYPE GetScanMode(DWORD* code) = 0;                         // 29
    virtual HRESULT STDMETHODCALLTYPE SetScanMode(DWORD code, BOOL apply) = 0;              // 30
    virtual HRESULT STDMETHODCALLTYPE EnumScanMode(DWORD* code, DWORD* count) = 0;          // 31
    virtual HRESULT STDMETHODCALLTYPE GetFlickerFilter(LONG* value) = 0;                    // 32
    virtual HRESULT STDMETHODCALLTYPE SetFlickerFilter(LONG value, BOOL apply) = 0;         // 33
    virtual HRESULT STDMETHODCALLTYPE GetFlickerFilterRange(LONG* value, DWORD* index) = 0; // 34
    virtual HRESULT STDMETHODCALLTYPE MoveUp(BOOL fine) = 0;                                // 35
    virtual HRESULT STDMETHODCALLTYPE MoveDown(BOOL fine) = 0;                              // 36
    virtual HRESULT STDMETHODCALLTYPE MoveLeft(BOOL fine) = 0;                              // 37
    virtual HRESULT STDMETHODCALLTYPE MoveRight(BOOL fine) = 0;                             // 38
    virtual HRESULT STDMETHODCALLTYPE ApplyAdjustments() = 0;                               // 39
    virtual HRESULT STDMETHODCALLTYPE ReadAdjustments() = 0;                                // 40
    virtual HRESULT STDMETHODCALLTYPE SendPositionCommand(BOOL second) = 0;                 // 41
    virtual HRESULT STDMETHODCALLTYPE IsPositionSupported() = 0;                            // 42
    virtual HRESULT STDMETHODCALLTYPE Reserved1(DWORD first, DWORD second) = 0;             // 43
    virtual HRESULT STDMETHODCALLTYPE Reserved2(DWORD first, DWORD second,
                                                DWORD third) = 0; // 44
    virtual HRESULT STDMETHODCALLTYPE GetPositionRange(LONG* first, LONG* second,
                                                       DWORD* index) = 0;            // 45
    virtual HRESULT STDMETHODCALLTYPE Reserved3(DWORD first) = 0;                    // 46
    virtual HRESULT STDMETHODCALLTYPE Reserved4(DWORD first) = 0;                    // 47
    virtual HRESULT STDMETHODCALLTYPE GetOutputMode(DWORD* code) = 0;                // 48
    virtual HRESULT STDMETHODCALLTYPE SetOutputMode(DWORD code, BOOL apply) = 0;     // 49
    virtual HRESULT STDMETHODCALLTYPE EnumOutputMode(DWORD* code, DWORD* index) = 0; // 50
    virtual HRESULT STDMETHODCALLTYPE Reserved5(DWORD first) = 0;                    // 51
    virtual HRESULT STDMETHODCALLTYPE Reserved6(DWORD first, DWORD second) = 0;      // 52
    virtual HRESULT STDMETHODCALLTYPE Reserved7(DWORD first, DWORD second, DWORD third,
                                                DWORD fourth) = 0;              // 53
    virtual HRESULT STDMETHODCALLTYPE Reserved8(DWORD first, DWORD second) = 0; // 54
    virtual HRESULT STDMETHODCALLTYPE Reserved9(DWORD first, DWORD second,
                                                DWORD third) = 0; // 55
    virtual HRESULT STDMETHODCALLTYPE Reserved10(DWORD first, DWORD second, DWORD third,
                                                 DWORD fourth) = 0;              // 56
    virtual HRESULT STDMETHODCALLTYPE Reserved11(DWORD first, DWORD second) = 0; // 57
    virtual HRESULT STDMETHODCALLTYPE Reserved12(DWORD first, DWORD second,
                                                 DWORD third) = 0; // 58
    virtual HRESULT STDMETHODCALLTYPE Reserved13(DWORD first, DWORD second, DWORD third,
                                                 DWORD fourth) = 0; // 59
    virtual HRESULT STDMETHODCALLTYPE SendTvCommand(DWORD command, LONG* first,
                                                    LONG* second) = 0; // 60
};

// The video in, 25 slots.
struct IVideoInDevice : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Detect() = 0;                                      // 3
    virtual HRESULT STDMETHODCALLTYPE GetBrightness(LONG* value) = 0;                    // 4
    virtual HRESULT STDMETHODCALLTYPE SetBrightness(LONG value, BOOL apply) = 0;         // 5
    virtual HRESULT STDMETHODCALLTYPE GetBrightnessRange(LONG* value, DWORD* index) = 0; // 6
    virtual HRESULT STDMETHODCALLTYPE GetContrast(LONG* value) = 0;                      // 7
    virtual HRESULT STDMETHODCALLTYPE SetContrast(LONG value, BOOL apply) = 0;           // 8
    virtual HRESULT STDMETHODCALLTYPE GetContrastRange(LONG* value, DWORD* index) = 0;   // 9
    virtual HRESULT STDMETHODCALLTYPE GetSaturation(LONG* value) = 0;                    // 10
    virtual HRESULT STDMETHODCALLTYPE SetSaturation(LONG value, BOOL apply) = 0;         // 11
    virtual HRESULT STDMETHODCALLTYPE GetSaturationRange(LONG* value, DWORD* index) = 0; // 12
    virtual HRESULT STDMETHODCALLTYPE GetSignal(DWORD* code) = 0;                        // 13
    virtual HRESULT STDMETHODCALLTYPE SetSignal(DWORD code, BOOL apply) = 0;             // 14
    virtual HRESULT STDMETHODCALLTYPE EnumSignal(DWORD* code, DWORD* index) = 0;         // 15
    virtual HRESULT STDMETHODCALLTYPE GetSystem(DWORD* code) = 0;                        // 16
    virtual HRESULT STDMETHODCALLTYPE SetSystem(DWORD code, BOOL apply) = 0;             // 17
    virtual HRESULT STDMETHODCALLTYPE EnumSystem(DWORD* code, DWORD* index) = 0;         // 18
    virtual HRESULT STDMETHODCALLTYPE GetHue(LONG* value) = 0;                           // 19
    virtual HRESULT STDMETHODCALLTYPE SetHue(LONG value, BOOL apply) = 0;                // 20
    virtual HRESULT STDMETHODCALLTYPE GetHueRange(LONG* value, DWORD* index) = 0;        // 21
    virtual HRESULT STDMETHODCALLTYPE Reserved1(DWORD first) = 0;                        // 22
    virtual HRESULT STDMETHODCALLTYPE ReadAdjustments() = 0;                             // 23
    virtual HRESULT STDMETHODCALLTYPE ApplyAdjustments() = 0;                            // 24
};
