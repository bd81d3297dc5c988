// What the devices on an adjustable channel (monitor, flat panel, TV out) share on the device
// base: detection on a unit of their display, the output-state word a read fills and Clone
// copies, the gamma range of the channel's record, the picture moves and the position queries,
// the largest mode the driver offers for a unit, and the output modes of a two-bit output state.
// Where the devices answer differently (gates, result codes), each keeps its own.
//
// A device plugs in as
//   class CTvOutDevice final
//       : public CAdjustableDevice<CTvOutDevice, IDisplayDevice, ITvOutDevice, CTvChannel> { ... };
// with Channel derived from CAdjustableChannel; a device with its own CloneInto calls this one.
#pragma once

#include <type_traits>

#include "display/adjustable_channel.h"
#include "display/detection_names.h"
#include "objects/device_base.h"

template <class Derived, class Primary, class Device, class Channel>
class CAdjustableDevice : public CDeviceBase<Derived, Primary, Device, Channel> {
    using Base = CDeviceBase<Derived, Primary, Device, Channel>;
    static_assert(std::is_base_of_v<CAdjustableChannel, Channel>);

public:
    HRESULT STDMETHODCALLTYPE GetGammaRange(LONG* value, DWORD* index) override {
        return this->Gated(kCapabilityWord, DLCAPS_GAMMA, [&] {
            return Base::QueryRange(
                value, index, RangeMisuse::ResetIndex, [&](RangePart part, LONG* out) {
                    this->DeviceChannel().GetGammaRangeValue(static_cast<int>(part), out);
                    return true;
                });
        });
    }

    void CloneInto(Derived& copy) const { copy.outputState_ = outputState_; }

protected:
    using Base::Base;

    // With a display number: the name of its unit and, when the driver does not know it, the
    // display's own; without one "Display" on the platforms that open it by default, and on the
    // others nothing (status 1).
    void DetectOnUnit(int unit) {
        CDetectionNames names(this->hasDisplayNumber_ != 0, this->displayNumber_, unit,
                              Base::IsDefaultDisplayPlatform(this->platformClass_));
        this->OpenWithFallback(names.Name(), names.Fallback());
    }

    // A detection that left a channel to read: open, or open with the output inactive.
    bool OpenOrInactive() const {
        return this->detectionStatus_ == kChannelOpen || this->detectionStatus_ == kChannelInactive;
    }

    template <class Body> HRESULT NeedsPosition(Body body) const {
        return this->Gated(kCapabilityWord, DLCAPS_POSITION, body);
    }
    template <class Body> HRESULT NeedsOnOff(Body body) const {
        return this->Gated(kCapabilityWord, DLCAPS_ONOFF, body);
    }

    // A move by the offsets without commit; E_UNEXPECTED when the driver refuses it.
    HRESULT Move(LONG dx, LONG dy) {
        return this->DeviceChannel().MovePosition(dx, dy, false) == 0 ? S_OK : E_UNEXPECTED;
    }
    // The moves of the fine flag's step: 1 or 5 vertically, 1 or 7 horizontally.
    static LONG VerticalStep(BOOL fine) { return fine ? 1 : 5; }
    static LONG HorizontalStep(BOOL fine) { return fine ? 1 : 7; }

    // Behind the position gate: the driver's answer to the command is not reported.
    HRESULT SendPosition(BOOL second) {
        return NeedsPosition([&] {
            this->DeviceChannel().PositionCommand(second != 0);
            return S_OK;
        });
    }
    HRESULT PositionSupported() const {
        return NeedsPosition([] { return S_OK; });
    }
    // Behind the position gate, checks its arguments only: indexes 0 to 2 answer S_OK and write
    // nothing (the range of the position is not offered).
    HRESULT CheckPositionRange(const LONG* first, const LONG* second, DWORD* index) const {
        return NeedsPosition([&] {
            if (index == nullptr) {
                return E_UNEXPECTED;
            }
            if ((first == nullptr && second == nullptr) ||
                *index > static_cast<DWORD>(RangePart::Step)) {
                *index = 0;
                return E_UNEXPECTED;
            }
            return S_OK;
        });
    }

    // Behind the on/off gate: the largest mode the driver probes for the unit.
    HRESULT MaxResolutionOnUnit(LONG* width, LONG* height, WORD unit) {
        return NeedsOnOff([&] {
            if (width == nullptr || height == nullptr) {
                return E_UNEXPECTED;
            }
            DWORD bestWidth = 0, bestHeight = 0;
            if (!this->DeviceChannel().ProbeBestMode(&bestWidth, &bestHeight, unit)) {
                return E_UNEXPECTED;
            }
            *width = static_cast<LONG>(bestWidth);
            *height = static_cast<LONG>(bestHeight);
            return S_OK;
        });
    }

    // The output modes of a two-bit output state, behind the on/off gate. A set stores the
    // changed state (a refused code changes nothing) and, with apply, writes and commits it.
    HRESULT GetTwoBitOutputMode(DWORD* code) const {
        return NeedsOnOff([&] {
            return code != nullptr && Base::OutputModeOfState(outputState_, code) ? S_OK
                                                                                  : E_UNEXPECTED;
        });
    }
    HRESULT SetTwoBitOutputMode(DWORD code, BOOL apply) {
        return NeedsOnOff([&] {
            if (!Base::ChangeOutputState(code, &outputState_)) {
                return E_UNEXPECTED;
            }
            if (apply && !this->DeviceChannel().SetOutputStateCommitted(outputState_)) {
                return E_UNEXPECTED;
            }
            return S_OK;
        });
    }
    HRESULT EnumTwoBitOutputMode(DWORD* code, DWORD* index) const {
        return NeedsOnOff([&] { return this->EnumTwoBitOutputModes(code, index); });
    }

    DWORD outputState_ = 0;
};
