// The video input of a card: its capture picture settings, input and TV standard, stored below
// the object's key and sent to the card's capture filter through its video channel.
#pragma once

#include <span>

#include "include/zvinterfaces.h"
#include "objects/device_base.h"
#include "tvvideo/video_channel.h"

class CVideoInDevice final
    : public CDeviceBase<CVideoInDevice, IDisplayDevice, IVideoInDevice, CVideoChannel> {
public:
    CVideoInDevice();
    explicit CVideoInDevice(WORD displayNumber);

    static const CLSID& ClassId() { return CLSID_VideoInDevice; }
    static const char* Description() { return "Video In"; }
    static std::span<const StoredValue<CVideoInDevice>> StoredValues();
    static std::span<const StatusAnswer> StatusAnswers();
    WORD OpenChannel(const char* name) { return DeviceChannel().CaptureOpen(name, platformClass_); }
    void CloneInto(CVideoInDevice& copy) const;
    // Load and Save need the gate.
    bool StoreAllowed() const { return Gate(); }
    // An unsupported platform is reason 100 whatever the status; status 0 leaves the reason.
    bool AnswersVerify(DWORD* reason, HRESULT* result) const;

    // IDisplayPersist
    HRESULT STDMETHODCALLTYPE Apply(DWORD flags) override;
    HRESULT STDMETHODCALLTYPE ReadHardware(DWORD flags) override;

    // IVideoInDevice
    void DetectDevice();
    HRESULT STDMETHODCALLTYPE GetBrightness(LONG* value) override;
    HRESULT STDMETHODCALLTYPE SetBrightness(LONG value, BOOL apply) override;
    HRESULT STDMETHODCALLTYPE GetBrightnessRange(LONG* value, DWORD* index) override;
    HRESULT STDMETHODCALLTYPE GetContrast(LONG* value) override;
    HRESULT STDMETHODCALLTYPE SetContrast(LONG value, BOOL apply) override;
    HRESULT STDMETHODCALLTYPE GetContrastRange(LONG* value, DWORD* index) override;
    HRESULT STDMETHODCALLTYPE GetSaturation(LONG* value) override;
    HRESULT STDMETHODCALLTYPE SetSaturation(LONG value, BOOL apply) override;
    HRESULT STDMETHODCALLTYPE GetSaturationRange(LONG* value, DWORD* index) override;
    HRESULT STDMETHODCALLTYPE GetSignal(DWORD* code) override;
    HRESULT STDMETHODCALLTYPE SetSignal(DWORD code, BOOL apply) override;
    HRESULT STDMETHODCALLTYPE EnumSignal(DWORD* code, DWORD* index) override;
    HRESULT STDMETHODCALLTYPE GetSystem(DWORD* code) override;
    HRESULT STDMETHODCALLTYPE SetSystem(DWORD code, BOOL apply) override;
    HRESULT STDMETHODCALLTYPE EnumSystem(DWORD* code, DWORD* index) override;
    HRESULT STDMETHODCALLTYPE GetHue(LONG* value) override;
    HRESULT STDMETHODCALLTYPE SetHue(LONG value, BOOL apply) override;
    HRESULT STDMETHODCALLTYPE GetHueRange(LONG* value, DWORD* index) override;
    HRESULT STDMETHODCALLTYPE Reserved1(DWORD) override;
    HRESULT STDMETHODCALLTYPE ReadAdjustments() override;
    HRESULT STDMETHODCALLTYPE ApplyAdjustments() override;

private:
    // A proc-amp setting: its stored field, the capability bit its getter needs and the range
    // ReadHardware took for it.
    struct Picture {
        LONG CVideoInDevice::*field;
        LONG property;
        DWORD capability;
        LONG (CVideoInDevice::*range)[3];
    };
    static const Picture kBrightness, kContrast, kSaturation, kHue;

    // The platform supports capture and the detection found the capture filter (or none was
    // made yet).
    bool Gate() const;
    HRESULT GetPicture(const Picture& picture, LONG* value) const;
    HRESULT SetPicture(const Picture& picture, LONG value, BOOL apply);
    HRESULT GetPictureRange(const Picture& picture, LONG* value, DWORD* index) const;

    WORD readFailure_ = 0;
    LONG brightness_ = 0;
    LONG contrast_ = 0;
    LONG saturation_ = 0;
    LONG signal_ = 0;
    LONG system_ = 0;
    LONG hue_ = 0;
    WORD availableStandards_ = 0;
    // Minimum, maximum, step.
    LONG brightnessRange_[3] = {};
    LONG saturationRange_[3] = {};
    LONG contrastRange_[3] = {};
    LONG hueRange_[3] = {};
};
