// The TV output of a card: its picture settings (brightness to flicker filter, signal form, TV
// system, scan mode, picture position) stored below the object's key and sent to the driver on
// its own TV channel, and the output state of the driver.
#pragma once

#include <span>

#include "display/adjustable_device.h"
#include "include/zvinterfaces.h"
#include "tvvideo/tv_channel.h"

class CTvOutDevice final
    : public CAdjustableDevice<CTvOutDevice, IDisplayDevice, ITvOutDevice, CTvChannel> {
public:
    CTvOutDevice();
    explicit CTvOutDevice(WORD displayNumber);

    static const CLSID& ClassId() { return CLSID_TvOutDevice; }
    static const char* Description() { return "TV Out"; }
    static std::span<const StoredValue<CTvOutDevice>> StoredValues();
    static std::span<const StatusAnswer> StatusAnswers();
    void CloneInto(CTvOutDevice& copy) const;

    // IDisplayPersist
    HRESULT STDMETHODCALLTYPE Apply(DWORD flags) override;
    HRESULT STDMETHODCALLTYPE ReadHardware(DWORD flags) override;

    // ITvOutDevice
    void DetectDevice();
    HRESULT STDMETHODCALLTYPE GetMaxResolution(LONG* width, LONG* height) override;
    HRESULT STDMETHODCALLTYPE GetBrightness(LONG* value) override;
    HRESULT STDMETHODCALLTYPE SetBrightness(LONG value, BOOL apply) override;
    HRESULT STDMETHODCALLTYPE GetBrightnessRange(LONG* value, DWORD* index) override;
    HRESULT STDMETHODCALLTYPE GetContrast(LONG* value) override;
    HRESULT STDMETHODCALLTYPE SetContrast(LONG value, BOOL apply) override;
    HRESULT STDMETHODCALLTYPE GetContrastRange(LONG* value, DWORD* index) override;
    HRESULT STDMETHODCALLTYPE GetSaturation(LONG* value) override;
    HRESULT STDMETHODCALLTYPE SetSaturation(LONG value, BOOL apply) override;
    HRESULT STDMETHODCALLTYPE GetSaturationRange(LONG* value, DWORD* index) override;
    HRESULT STDMETHODCALLTYPE GetHue(LONG* value) override;
    HRESULT STDMETHODCALLTYPE SetHue(LONG value, BOOL apply) override;
    HRESULT STDMETHODCALLTYPE GetHueRange(LONG* value, DWORD* index) override;
    HRESULT STDMETHODCALLTYPE GetGamma(LONG* value) override;
    HRESULT STDMETHODCALLTYPE SetGamma(LONG value, BOOL apply) override;
    HRESULT STDMETHODCALLTYPE GetSharpness(LONG* value) override;
    HRESULT STDMETHODCALLTYPE SetSharpness(LONG value, BOOL apply) override;
    HRESULT STDMETHODCALLTYPE GetSharpnessRange(LONG* value, DWORD* index) override;
    HRESULT STDMETHODCALLTYPE GetSignal(DWORD* code) override;
    HRESULT STDMETHODCALLTYPE SetSignal(DWORD code, BOOL apply) override;
    HRESULT STDMETHODCALLTYPE EnumSignal(DWORD* code, DWORD* index) override;
    HRESULT STDMETHODCALLTYPE GetSystem(DWORD* code) override;
    HRESULT STDMETHODCALLTYPE SetSystem(DWORD code, BOOL apply) override;
    HRESULT STDMETHODCALLTYPE EnumSystem(DWORD* code, DWORD* count) override;
    HRESULT STDMETHODCALLTYPE GetScanMode(DWORD* code) override;
    HRESULT STDMETHODCALLTYPE SetScanMode(DWORD code, BOOL apply) override;
    HRESULT STDMETHODCALLTYPE EnumScanMode(DWORD* code, DWORD* count) override;
    HRESULT STDMETHODCALLTYPE GetFlickerFilter(LONG* value) override;
    HRESULT STDMETHODCALLTYPE SetFlickerFilter(LONG value, BOOL apply) override;
    HRESULT STDMETHODCALLTYPE GetFlickerFilterRange(LONG* value, DWORD* index) override;
    HRESULT STDMETHODCALLTYPE MoveUp(BOOL fine) override;
    HRESULT STDMETHODCALLTYPE MoveDown(BOOL fine) override;
    HRESULT STDMETHODCALLTYPE MoveLeft(BOOL fine) override;
    HRESULT STDMETHODCALLTYPE MoveRight(BOOL fine) override;
    HRESULT STDMETHODCALLTYPE ApplyAdjustments() override;
    HRESULT STDMETHODCALLTYPE ReadAdjustments() override;
    HRESULT STDMETHODCALLTYPE SendPositionCommand(BOOL second) override;
    HRESULT STDMETHODCALLTYPE IsPositionSupported() override;
    HRESULT STDMETHODCALLTYPE Reserved1(DWORD, DWORD) override;
    HRESULT STDMETHODCALLTYPE Reserved2(DWORD, DWORD, DWORD) override;
    HRESULT STDMETHODCALLTYPE GetPositionRange(LONG* first, LONG* second, DWORD* index) override;
    HRESULT STDMETHODCALLTYPE Reserved3(DWORD) override;
    HRESULT STDMETHODCALLTYPE Reserved4(DWORD) override;
    HRESULT STDMETHODCALLTYPE GetOutputMode(DWORD* code) override;
    HRESULT STDMETHODCALLTYPE SetOutputMode(DWORD code, BOOL apply) override;
    HRESULT STDMETHODCALLTYPE EnumOutputMode(DWORD* code, DWORD* index) override;
    HRESULT STDMETHODCALLTYPE Reserved5(DWORD) override;
    HRESULT STDMETHODCALLTYPE Reserved6(DWORD, DWORD) override;
    HRESULT STDMETHODCALLTYPE Reserved7(DWORD, DWORD, DWORD, DWORD) override;
    HRESULT STDMETHODCALLTYPE Reserved8(DWORD, DWORD) override;
    HRESULT STDMETHODCALLTYPE Reserved9(DWORD, DWORD, DWORD) override;
    HRESULT STDMETHODCALLTYPE Reserved10(DWORD, DWORD, DWORD, DWORD) override;
    HRESULT STDMETHODCALLTYPE Reserved11(DWORD, DWORD) override;
    HRESULT STDMETHODCALLTYPE Reserved12(DWORD, DWORD, DWORD) override;
    HRESULT STDMETHODCALLTYPE Reserved13(DWORD, DWORD, DWORD, DWORD) override;
    HRESULT STDMETHODCALLTYPE SendTvCommand(DWORD command, LONG* first, LONG* second) override;

private:
    // A stored picture setting behind a capability bit (word at offset 4), sent as one item.
    struct Picture {
        LONG CTvOutDevice::*field;
        DWORD capability;
        DWORD item;
    };
    static const Picture kBrightness, kContrast, kSaturation, kHue, kSharpness, kFlickerFilter;

    HRESULT GetPicture(const Picture& picture, LONG* value) const;
    HRESULT SetPicture(const Picture& picture, LONG value, BOOL apply);
    HRESULT GetPictureRange(const Picture& picture, LONG* value, DWORD* index);

    // A detection that left a channel to read, on a known platform class, as Apply needs.
    bool Usable() const;
    // An item read into the field; a failed read leaves the field and sets the read-failure
    // marker.
    void ReadItemInto(DWORD item, LONG& field);
    // The position read into the stored position; a failure sets the read-failure marker.
    void ReadPositionInto();
    // Brightness, contrast, saturation and hue by item reads, gamma from the record.
    void ReadPictureItems();
    // Sharpness by item read, 0 when it fails.
    void ReadSharpness();

    LONG positionX_ = 0;
    LONG positionY_ = 0;
    WORD readFailure_ = 0;
    LONG brightness_ = 0;
    LONG contrast_ = 0;
    LONG saturation_ = 0;
    LONG hue_ = 0;
    LONG gamma_ = 0;
    LONG sharpness_ = 0;
    LONG signal_ = 0;
    LONG system_ = 0;
    DWORD scanMode_ = 0;
    LONG flickerFilter_ = 0;
};
