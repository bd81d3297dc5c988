// What the monitor and the flat panel share on the adjustable device: detection on unit 0 of
// their display, the colour depth, resolution and refresh rate they store and send through their
// adjustable channel, the gamma of the channel's adjustment record and the mode read from the
// channel's cache.
//
// A device plugs in as
//   class CFlatPanelDevice final
//       : public COutputDevice<CFlatPanelDevice, IDisplayDevice, IFlatPanelDevice,
//                              CFlatPanelChannel> { ... };
// with Channel derived from CAdjustableChannel.
#pragma once

#include "display/adjustable_device.h"

template <class Derived, class Primary, class Device, class Channel>
class COutputDevice : public CAdjustableDevice<Derived, Primary, Device, Channel> {
    using Base = CAdjustableDevice<Derived, Primary, Device, Channel>;

public:
    void DetectDevice() { this->DetectOnUnit(0); }
    void OnLoaded() { state_ = kStateLoaded; }

    HRESULT STDMETHODCALLTYPE GetColourDepth(LONG* depth) override {
        return Give(depth, colourDepth_);
    }
    // The channel's answer is not reported; with apply the capability block is copied after.
    HRESULT STDMETHODCALLTYPE SetColourDepth(LONG depth, BOOL apply) override {
        return Base::SetValue(colourDepth_, depth, apply, SetOrder::StoreThenSend, [&](LONG bits) {
            this->DeviceChannel().SetColourDepth(static_cast<DWORD>(bits));
            this->TakeChannelCapabilities();
            return true;
        });
    }

    HRESULT STDMETHODCALLTYPE GetResolution(LONG* width, LONG* height) override {
        return Give(width, resolutionX_, height, resolutionY_);
    }
    // The channel's answer is not reported.
    HRESULT STDMETHODCALLTYPE SetResolution(LONG width, LONG height, BOOL apply) override {
        resolutionX_ = width;
        resolutionY_ = height;
        if (apply) {
            this->DeviceChannel().SetResolution(static_cast<DWORD>(width),
                                                static_cast<DWORD>(height));
        }
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetRefreshRate(LONG* rate, BYTE* kind) override {
        if (rate == nullptr || kind == nullptr) {
            return E_UNEXPECTED;
        }
        *rate = refreshRate_;
        *kind = refreshFlags_;
        return S_OK;
    }
    // The channel's answer is not reported.
    HRESULT STDMETHODCALLTYPE SetRefreshRate(LONG rate, BOOL apply) override {
        refreshRate_ = rate;
        if (apply) {
            this->DeviceChannel().SetRefreshRate(refreshRate_, true);
        }
        return S_OK;
    }

    // The gamma of the channel's adjustment record, not the stored one.
    HRESULT STDMETHODCALLTYPE GetGamma(LONG* value) override {
        if (value == nullptr) {
            return E_UNEXPECTED;
        }
        this->DeviceChannel().GetGamma(value);
        return S_OK;
    }
    // With apply 0 nothing happens (clients rely on it), and the stored Gamma is never changed.
    HRESULT STDMETHODCALLTYPE SetGamma(LONG value, BOOL apply) override {
        if (!apply) {
            return S_OK;
        }
        return this->DeviceChannel().SetGamma(value, true) ? S_OK : E_UNEXPECTED;
    }

protected:
    using Base::Base;

    // The channel's cached mode: the refresh rate (negated below -1) and its kind (the driver's
    // kind 1 is 0, 2 is 1, any other 2), the colour depth and the resolution.
    void TakeCachedMode() {
        const Channel& channel = this->DeviceChannel();
        refreshRate_ = channel.GetRefreshRate();
        if (refreshRate_ < -1) {
            refreshRate_ = -refreshRate_;
        }
        const BYTE kind = channel.GetRefreshKind();
        refreshFlags_ = kind == 1 ? 0 : kind == 2 ? 1 : 2;
        DWORD depth = 0, width = 0, height = 0;
        channel.GetColourDepth(&depth);
        channel.GetResolution(&width, &height);
        colourDepth_ = static_cast<LONG>(depth);
        resolutionX_ = static_cast<LONG>(width);
        resolutionY_ = static_cast<LONG>(height);
    }

    static HRESULT Give(LONG* out, LONG value) {
        if (out == nullptr) {
            return E_UNEXPECTED;
        }
        *out = value;
        return S_OK;
    }
    static HRESULT Give(LONG* first, LONG firstValue, LONG* second, LONG secondValue) {
        if (first == nullptr || second == nullptr) {
            return E_UNEXPECTED;
        }
        *first = firstValue;
        *second = secondValue;
        return S_OK;
    }

    // The state word: loaded, or read by ReadHardware (bit 15 then marks a failed read).
    static constexpr WORD kStateLoaded = 1;
    static constexpr WORD kStateRead = 2;

    WORD state_ = 0;
    LONG resolutionX_ = 0;
    LONG resolutionY_ = 0;
    LONG colourDepth_ = 0;
    LONG refreshRate_ = 0;
    LONG gamma_ = 0;
    BYTE refreshFlags_ = 0;
};
