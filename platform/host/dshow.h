// Host declarations of the DirectShow calls the system uses: the system device enumerator and
// the capture filter's interfaces (crossbar, proc-amp, analog video decoder, property set), with
// their documented ids, slot orders and values. Integer arguments the platform declares as
// `long` are 32 bits there, so they are LONG here.
#pragma once

#include "platform/host/com.h"

typedef LONGLONG REFERENCE_TIME;

#define E_PROP_ID_UNSUPPORTED ((HRESULT)0x80070490L)
#define E_PROP_SET_UNSUPPORTED ((HRESULT)0x80070492L)

extern "C" DECLSPEC_EXPORT const CLSID CLSID_SystemDeviceEnum;
extern "C" DECLSPEC_EXPORT const CLSID CLSID_ActiveMovieCategories;
extern "C" DECLSPEC_EXPORT const IID IID_ICreateDevEnum;
extern "C" DECLSPEC_EXPORT const IID IID_IMediaFilter;
extern "C" DECLSPEC_EXPORT const IID IID_IBaseFilter;
extern "C" DECLSPEC_EXPORT const IID IID_IKsPropertySet;
extern "C" DECLSPEC_EXPORT const IID IID_IAMCrossbar;
extern "C" DECLSPEC_EXPORT const IID IID_IAMVideoProcAmp;
extern "C" DECLSPEC_EXPORT const IID IID_IAMAnalogVideoDecoder;

struct ICreateDevEnum : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CreateClassEnumerator(REFCLSID category,
                                                            IEnumMoniker** enumerator,
                                                            DWORD flags) = 0;
};

enum FILTER_STATE { State_Stopped = 0, State_Paused = 1, State_Running = 2 };

struct IReferenceClock;
struct IEnumPins;
struct IPin;
struct IFilterGraph;
struct FILTER_INFO;

struct IMediaFilter : IPersist {
    virtual HRESULT STDMETHODCALLTYPE Stop() = 0;
    virtual HRESULT STDMETHODCALLTYPE Pause() = 0;
    virtual HRESULT STDMETHODCALLTYPE Run(REFERENCE_TIME start) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetState(DWORD timeout, FILTER_STATE* state) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetSyncSource(IReferenceClock* clock) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSyncSource(IReferenceClock** clock) = 0;
};

struct IBaseFilter : IMediaFilter {
    virtual HRESULT STDMETHODCALLTYPE EnumPins(IEnumPins** pins) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindPin(LPCWSTR id, IPin** pin) = 0;
    virtual HRESULT STDMETHODCALLTYPE QueryFilterInfo(FILTER_INFO* info) = 0;
    virtual HRESULT STDMETHODCALLTYPE JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) = 0;
    virtual HRESULT STDMETHODCALLTYPE QueryVendorInfo(LPWSTR* info) = 0;
};

struct IKsPropertySet : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Set(REFGUID set, DWORD id, LPVOID instance,
                                          DWORD instanceLength, LPVOID data, DWORD dataLength) = 0;
    virtual HRESULT STDMETHODCALLTYPE Get(REFGUID set, DWORD id, LPVOID instance,
                                          DWORD instanceLength, LPVOID data, DWORD dataLength,
                                          DWORD* returned) = 0;
    virtual HRESULT STDMETHODCALLTYPE QuerySupported(REFGUID set, DWORD id, DWORD* support) = 0;
};

struct IAMCrossbar : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_PinCounts(LONG* outputs, LONG* inputs) = 0;
    virtual HRESULT STDMETHODCALLTYPE CanRoute(LONG output, LONG input) = 0;
    virtual HRESULT STDMETHODCALLTYPE Route(LONG output, LONG input) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_IsRoutedTo(LONG output, LONG* input) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CrossbarPinInfo(BOOL isInput, LONG index, LONG* related,
                                                          LONG* physicalType) = 0;
};

enum VideoProcAmpProperty {
    VideoProcAmp_Brightness = 0,
    VideoProcAmp_Contrast = 1,
    VideoProcAmp_Hue = 2,
    VideoProcAmp_Saturation = 3,
    VideoProcAmp_Sharpness = 4,
    VideoProcAmp_Gamma = 5,
    VideoProcAmp_ColorEnable = 6,
    VideoProcAmp_WhiteBalance = 7,
    VideoProcAmp_BacklightCompensation = 8,
    VideoProcAmp_Gain = 9,
};

enum VideoProcAmpFlags { VideoProcAmp_Flags_Auto = 0x1, VideoProcAmp_Flags_Manual = 0x2 };

struct IAMVideoProcAmp : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetRange(LONG property, LONG* minimum, LONG* maximum,
                                               LONG* step, LONG* defaultValue, LONG* capsFlags) = 0;
    virtual HRESULT STDMETHODCALLTYPE Set(LONG property, LONG value, LONG flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE Get(LONG property, LONG* value, LONG* flags) = 0;
};

enum AnalogVideoStandard {
    AnalogVideo_None = 0,
    AnalogVideo_NTSC_M = 0x1,
    AnalogVideo_NTSC_M_J = 0x2,
    AnalogVideo_NTSC_433 = 0x4,
    AnalogVideo_PAL_B = 0x10,
    AnalogVideo_PAL_D = 0x20,
    AnalogVideo_PAL_G = 0x40,
    AnalogVideo_PAL_H = 0x80,
    AnalogVideo_PAL_I = 0x100,
    AnalogVideo_PAL_M = 0x200,
    AnalogVideo_PAL_N = 0x400,
    AnalogVideo_PAL_60 = 0x800,
    AnalogVideo_SECAM_B = 0x1000,
    AnalogVideo_SECAM_D = 0x2000,
    AnalogVideo_SECAM_G = 0x4000,
    AnalogVideo_SECAM_H = 0x8000,
    AnalogVideo_SECAM_K = 0x10000,
    AnalogVideo_SECAM_K1 = 0x20000,
    AnalogVideo_SECAM_L = 0x40000,
    AnalogVideo_SECAM_L1 = 0x80000,
    AnalogVideo_PAL_N_COMBO = 0x100000,
};

struct IAMAnalogVideoDecoder : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_AvailableTVFormats(LONG* standards) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_TVFormat(LONG standard) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TVFormat(LONG* standard) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_HorizontalLocked(LONG* locked) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_VCRHorizontalLocking(LONG locking) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_VCRHorizontalLocking(LONG* locking) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_NumberOfLines(LONG* lines) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_OutputEnable(LONG enable) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_OutputEnable(LONG* enable) = 0;
};
