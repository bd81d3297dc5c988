// The flat-panel output of a card: its stored gamma, scaling and orientation, detection on its
// display through the flat panel's channel (unit 4), the panel control word that scaling and
// orientation are only ever OR-ed into, the output modes of its two-bit output state, and the
// driver's LCD control function with its debug messages. Only a card (and Clone) makes one.
#pragma once

#include <span>

#include "display/flat_panel_channel.h"
#include "display/output_device.h"

class CFlatPanelDevice final
    : public COutputDevice<CFlatPanelDevice, IDisplayDevice, IFlatPanelDevice, CFlatPanelChannel> {
public:
    CFlatPanelDevice();
    explicit CFlatPanelDevice(WORD displayNumber);

    // IDisplayPersist
    HRESULT STDMETHODCALLTYPE Apply(DWORD flags) override;
    HRESULT STDMETHODCALLTYPE ReadHardware(DWORD flags) override;

    // IFlatPanelDevice (the slots COutputDevice does not answer)
    HRESULT STDMETHODCALLTYPE GetMaxResolution(LONG* width, LONG* height) override;
    HRESULT STDMETHODCALLTYPE SetScaling(LONG value, BOOL apply) override;
    HRESULT STDMETHODCALLTYPE GetScaling(LONG* value) override;
    HRESULT STDMETHODCALLTYPE Reserved1(DWORD first, DWORD second) override;
    HRESULT STDMETHODCALLTYPE SetOrientation(LONG value, BOOL apply) override;
    HRESULT STDMETHODCALLTYPE GetOrientation(LONG* value) override;
    HRESULT STDMETHODCALLTYPE Reserved2(DWORD first, DWORD second) override;
    HRESULT STDMETHODCALLTYPE GetOutputMode(DWORD* code) override;
    HRESULT STDMETHODCALLTYPE SetOutputMode(DWORD code, BOOL apply) override;
    HRESULT STDMETHODCALLTYPE EnumOutputMode(DWORD* code, DWORD* index) override;
    HRESULT STDMETHODCALLTYPE MoveUp(BOOL fine) override;
    HRESULT STDMETHODCALLTYPE MoveDown(BOOL fine) override;
    HRESULT STDMETHODCALLTYPE MoveLeft(BOOL fine) override;
    HRESULT STDMETHODCALLTYPE MoveRight(BOOL fine) override;
    HRESULT STDMETHODCALLTYPE Reserved3(DWORD first) override;
    HRESULT STDMETHODCALLTYPE ReadPanelSettings() override;
    HRESULT STDMETHODCALLTYPE ApplyPanelSettings(BOOL withGamma) override;
    HRESULT STDMETHODCALLTYPE EnumRefreshRates(LONG* rate, DWORD_PTR* cursor, LONG depth,
                                               DWORD width, DWORD height) override;
    HRESULT STDMETHODCALLTYPE EnumColourDepths(LONG* depth, DWORD_PTR* cursor, DWORD width,
                                               DWORD height) override;
    HRESULT STDMETHODCALLTYPE EnumResolutions(LONG* width, LONG* height, DWORD_PTR* cursor,
                                              DWORD unused) override;
    HRESULT STDMETHODCALLTYPE Reserved4(DWORD first, DWORD second) override;
    HRESULT STDMETHODCALLTYPE Reserved5(DWORD first, DWORD second, DWORD third) override;
    HRESULT STDMETHODCALLTYPE Reserved6(DWORD first, DWORD second, DWORD third,
                                        DWORD fourth) override;
    HRESULT STDMETHODCALLTYPE HasOrientation() override;
    HRESULT STDMETHODCALLTYPE HasScaling() override;
    HRESULT STDMETHODCALLTYPE IsPositionSupported() override;
    HRESULT STDMETHODCALLTYPE HasGamma() override;
    HRESULT STDMETHODCALLTYPE LCDFunction(DWORD command, LONG* value) override;

    // What the device base asks of a device.
    static const CLSID& ClassId();
    static const char* Description();
    static std::span<const StoredValue<CFlatPanelDevice>> StoredValues();
    static std::span<const StatusAnswer> StatusAnswers();

private:
    // The scaling and orientation bits of the panel control word, and of the capability block's
    // word at offset 20.
    static constexpr DWORD kScalingBit = 0x1;
    static constexpr DWORD kOrientationBit = 0x2;
    static constexpr size_t kPanelFeatureWord = 20;

    template <class Body> HRESULT NeedsPanelFeature(DWORD bit, Body body) const {
        return Gated(kPanelFeatureWord, bit, body);
    }
    // Sets the bit of the panel control word for value 1; other values leave it as it is.
    HRESULT OrIntoPanelControl(DWORD bit, LONG value);
    HRESULT GivePanelControl(DWORD bit, LONG* value) const;
    LONG PanelControlBit(DWORD bit) const;

    LONG scaling_ = 0;
    LONG orientation_ = 0;
};
