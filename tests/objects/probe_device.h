// A small device on the device base, for the base's tests: four stored values of each kind the
// table holds, one field that only Clone copies, and a probe interface whose operations are
// written with the base's gate, setter and range query over a scripted channel.
#pragma once

#include <new>
#include <span>
#include <string>
#include <vector>

#include "objects/device_base.h"

struct IProbeDevice : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Detect() = 0;                                 // 3
    virtual HRESULT STDMETHODCALLTYPE GetLevel(LONG* value) = 0;                    // 4
    virtual HRESULT STDMETHODCALLTYPE SetLevel(LONG value, BOOL apply) = 0;         // 5
    virtual HRESULT STDMETHODCALLTYPE GetLevelRange(LONG* value, DWORD* index) = 0; // 6
    virtual HRESULT STDMETHODCALLTYPE SetMode(DWORD mode, BOOL apply) = 0;          // 7
    virtual HRESULT STDMETHODCALLTYPE GetGammaRange(LONG* value, DWORD* index) = 0; // 8
    virtual HRESULT STDMETHODCALLTYPE ReadCapabilities() = 0;                       // 9
    virtual HRESULT STDMETHODCALLTYPE GetStored(LONG* level, DWORD* mode, BYTE* flags,
                                                LONG* offset) = 0; // 10
};

// {5E1F0A10-0000-4000-8000-0000000000B1} and ...B2.
static const CLSID CLSID_ProbeDevice = {0x5E1F0A10, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0xB1}};
static const IID IID_IProbeDevice = {0x5E1F0A10, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 0xB2}};

template <> struct InterfaceId<IProbeDevice> {
    static const IID& Get() { return IID_IProbeDevice; }
};

// A channel whose answers the test sets: the statuses of successive opens, whether a send is
// accepted, the range it reports and the capability block it read.
struct CProbeChannel {
    struct Block {
        WORD unit;
        WORD reserved;
        DWORD words[5];
    };
    static_assert(sizeof(Block) == kCapabilityBlockSize);

    std::vector<WORD> openAnswers;
    std::vector<std::string> opened;
    bool acceptSends = true;
    std::vector<LONG> sent;
    bool rangeReadable = true;
    LONG range[3] = {-10, 40, 5}; // minimum, maximum, step
    Block block = {};

    void GetCapabilities(Block* caps) const { *caps = block; }
};

class CProbeDevice final
    : public CDeviceBase<CProbeDevice, IMonitorPrimary, IProbeDevice, CProbeChannel> {
public:
    CProbeDevice() : CDeviceBase(2002) { ++Live(); }
    explicit CProbeDevice(WORD displayNumber) : CDeviceBase(2002, displayNumber) { ++Live(); }
    ~CProbeDevice() { --Live(); }

    static int& Live() {
        static int live = 0;
        return live;
    }
    // Makes Clone's allocation fail while set.
    static bool& FailAllocation() {
        static bool fail = false;
        return fail;
    }
    static void* operator new(size_t size) { return ::operator new(size); }
    static void* operator new(size_t size, const std::nothrow_t&) noexcept {
        return FailAllocation() ? nullptr : ::operator new(size, std::nothrow);
    }
    static void operator delete(void* block) noexcept { ::operator delete(block); }

    static const CLSID& ClassId() { return CLSID_ProbeDevice; }
    static const char* Description() { return "Probe"; }
    static std::span<const StoredValue<CProbeDevice>> StoredValues() {
        static const StoredValue<CProbeDevice> values[] = {
            {"Level", &CProbeDevice::level_},
            {"Mode", &CProbeDevice::mode_},
            {"Flags", &CProbeDevice::flags_},
            {"Offset", &CProbeDevice::offset_, -5},
        };
        return values;
    }
    static std::span<const StatusAnswer> StatusAnswers() {
        static const StatusAnswer answers[] = {
            {1000, S_FALSE, REASON_NO_CONFIG_MANAGER},
            {1006, S_OK, REASON_DEVICE_INACTIVE},
            {1008, S_FALSE, REASON_DEVICE_ABSENT},
        };
        return answers;
    }
    WORD OpenChannel(const char* name) {
        CProbeChannel& channel = DeviceChannel();
        channel.opened.push_back(name);
        if (channel.openAnswers.empty()) {
            return 1;
        }
        WORD status = channel.openAnswers.front();
        channel.openAnswers.erase(channel.openAnswers.begin());
        return status;
    }
    // Unit 0 of its display (display 1 without a display number), then the display itself.
    void DetectDevice() {
        const std::string display =
            "\\\\.\\Display" + std::to_string(hasDisplayNumber_ != 0 ? displayNumber_ : 1);
        OpenWithFallback((display + "\\Unit0").c_str(), display.c_str());
    }
    bool StoreAllowed() const { return storeOpen; }
    void OnLoaded() { state = 1; }
    void CloneInto(CProbeDevice& copy) const { copy.outputState = outputState; }

    // The base's helpers that the probe interface does not reach.
    using CDeviceBase::ChangeOutputState;
    using CDeviceBase::CodeOfValue;
    using CDeviceBase::EnumCodes;
    using CDeviceBase::EnumTwoBitOutputModes;
    using CDeviceBase::OutputModeOfState;
    using CDeviceBase::ValueOfCode;
    void SetPlatformClass(WORD platformClass) { platformClass_ = platformClass; }

    CProbeChannel& Channel() { return DeviceChannel(); }
    WORD DetectionStatus() const { return detectionStatus_; }

    // Test-set state: the gate on Load and Save, the state word OnLoaded sets, a field only
    // Clone copies.
    bool storeOpen = true;
    WORD state = 0;
    DWORD outputState = 0;

    // IMonitorPrimary
    HRESULT STDMETHODCALLTYPE DeviceReserved(DWORD, DWORD) override { return E_NOTIMPL; }

    // IDisplayPersist
    HRESULT STDMETHODCALLTYPE Apply(DWORD) override {
        DetectBeforeSending();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ReadHardware(DWORD) override { return S_OK; }

    // IProbeDevice
    HRESULT STDMETHODCALLTYPE GetLevel(LONG* value) override {
        return Gated(kCapabilityWord, 0x4, [&] {
            *value = level_;
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE SetLevel(LONG value, BOOL apply) override {
        return Gated(kCapabilityWord, 0x4, [&] {
            return SetValue(level_, value, apply, SetOrder::SendThenStore,
                            [&](LONG sent) { return Send(sent); });
        });
    }
    HRESULT STDMETHODCALLTYPE GetLevelRange(LONG* value, DWORD* index) override {
        return Gated(kCapabilityWord, 0x4, [&] {
            return QueryRange(value, index, RangeMisuse::Refuse, [&](RangePart part, LONG* out) {
                if (!Channel().rangeReadable) {
                    return false;
                }
                *out = Channel().range[static_cast<DWORD>(part)];
                return true;
            });
        });
    }
    HRESULT STDMETHODCALLTYPE SetMode(DWORD mode, BOOL apply) override {
        return SetValue(mode_, mode, apply, SetOrder::StoreThenSend,
                        [&](DWORD sentMode) { return Send(static_cast<LONG>(sentMode)); });
    }
    HRESULT STDMETHODCALLTYPE GetGammaRange(LONG* value, DWORD* index) override {
        return QueryRange(value, index, RangeMisuse::ResetIndex, [&](RangePart part, LONG* out) {
            *out = Channel().range[static_cast<DWORD>(part)];
            return true;
        });
    }
    HRESULT STDMETHODCALLTYPE ReadCapabilities() override {
        TakeChannelCapabilities();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetStored(LONG* level, DWORD* mode, BYTE* flags,
                                        LONG* offset) override {
        *level = level_;
        *mode = mode_;
        *flags = flags_;
        *offset = offset_;
        return S_OK;
    }

private:
    // Sends a value to the channel: recorded, and accepted as the test says.
    bool Send(LONG value) {
        Channel().sent.push_back(value);
        return Channel().acceptSends;
    }

    LONG level_ = 0;
    DWORD mode_ = 0;
    BYTE flags_ = 0;
    LONG offset_ = 0;
};
