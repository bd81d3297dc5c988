// What the four devices (monitor, flat panel, TV out, video in) share, on the object frame:
// GetClassID and Clone, Verify by detection status, the Load/Save skeleton over a stored-value
// table, the state every device keeps (display number, platform class, detection status, its
// copy of the capability block, its channel), and the helpers its interface is written with: the
// capability gate, the setter with its apply flag, the range query, code tables and fixed-code
// enumerations, and the output modes of a two-bit output state.
//
// A device plugs in as
//   class CVideoInDevice final
//       : public CDeviceBase<CVideoInDevice, IDisplayDevice, IVideoInDevice, CVideoChannel> {...};
// (the others through the adjustable device of display/; the monitor with IMonitorPrimary as
// its primary table, for DeviceReserved at slot 6)
// and supplies, as public members or to a befriended base:
//   static const CLSID& ClassId();              answered by GetClassID, written by Save
//   static const char* Description();           the "Description" value Save writes
//   static std::span<const StoredValue<CTvOutDevice>> StoredValues();
//                                                Load/Save order; Clone copies the same members
//   static std::span<const StatusAnswer> StatusAnswers();
//                                                Verify's answer for each status but 0
//   void DetectDevice();                        what Detect does: the detection status
//   a default constructor (no display number; Clone uses it) that passes OsClass() on.
// and may define, hiding the base's:
//   WORD OpenChannel(const char* name);         its channel's open, the detection status (the
//                                                base's: the channel's Open)
//   bool StoreAllowed() const;                  a gate on Load and Save (the video in's)
//   bool AnswersVerify(DWORD* reason, HRESULT* result) const;
//                                                Verify's own answer, when it has one
//   void OnLoaded();                            after a successful Load (state 1)
//   void CloneInto(CTvOutDevice& copy) const;   fields Clone copies besides the stored values
// Detection itself (display names, which channel open) is the device's, in display/ or
// tvvideo/; OpenWithFallback is the step all four share. A device's Apply first calls
// DetectBeforeSending, so a device that was loaded, cloned or just made reaches its hardware.
#pragma once

#include <cstring>
#include <new>
#include <span>
#include <type_traits>

#include "foundation/reg_key.h"
#include "objects/child_list.h"
#include "objects/component.h"
#include "objects/stored_value.h"

// The monitor's primary table: IDisplayDevice's slots, the deleting destructor (5), then
// DeviceReserved (6).
struct IMonitorPrimary : CPrimaryTable<IDisplayDevice> {
    virtual HRESULT STDMETHODCALLTYPE DeviceReserved(DWORD first, DWORD second) = 0;
};

// The capability block a device copies from its channel (read from the driver).
constexpr size_t kCapabilityBlockSize = 24;
// The capability word that most gates read.
constexpr size_t kCapabilityWord = 4;

// The driver answered that the display name with a unit is unknown: the device opens again on
// the name without the unit.
constexpr WORD kStatusRetryWithoutUnit = 1002;
// The status of a detection that opened nothing (as of a channel that was already open).
constexpr WORD kStatusNotOpened = 1;

// Set in a device's read-failure marker by a ReadHardware whose reads did not all succeed.
constexpr WORD kReadFailed = 0x8000;

// What Verify answers for one detection status.
struct StatusAnswer {
    WORD status;
    HRESULT result;
    DWORD reason;
};

// The part of a range a query asks for: index 0, 1 or 2.
enum class RangePart : DWORD { Minimum = 0, Maximum = 1, Step = 2 };

// What a range query does with a null output and with an index past the step.
enum class RangeMisuse {
    Refuse,     // E_UNEXPECTED, the index left alone
    ResetIndex, // the index becomes 0; a null output then answers S_OK
};

// Whether a setter sends before it stores (a refused value is not kept) or after.
enum class SetOrder { SendThenStore, StoreThenSend };

// One interface value code and the value a device stores or sends for it.
struct CodeValue {
    DWORD code;
    DWORD value;
};

// The record a channel's GetCapabilities fills (only named in decltype).
template <class Owner, class Block> Block CapabilityRecordOf(void (Owner::*)(Block*) const);

template <class Derived, class Primary, class Device, class Channel>
class CDeviceBase : public CComponent<Derived, Primary, Device> {
    static_assert(std::is_same_v<typename PrimaryTableOf<Primary>::Contract, IDisplayDevice>,
                  "a device's primary table is IDisplayDevice's");

public:
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* classId) override {
        if (classId == nullptr) {
            return E_UNEXPECTED;
        }
        *classId = Derived::ClassId();
        return S_OK;
    }

    // Detects the device on its display (the class's DetectDevice); S_OK. A channel opens once:
    // a second detection finds it open.
    HRESULT STDMETHODCALLTYPE Detect() override {
        detected_ = 1;
        Self().DetectDevice();
        return S_OK;
    }

    // A new object of the class for the same display, carrying the stored values and what the
    // class's CloneInto copies; it has no open channel, has not been detected, and has an
    // all-zero capability block and no stored path. If it cannot be made: null and E_UNEXPECTED.
    HRESULT STDMETHODCALLTYPE Clone(IDisplayDevice** device) override {
        if (device == nullptr) {
            return E_UNEXPECTED;
        }
        *device = nullptr;
        Derived* copy = new (std::nothrow) Derived;
        if (copy == nullptr) {
            return E_UNEXPECTED;
        }
        const Derived& self = Self();
        for (const StoredValue<Derived>& value : Derived::StoredValues()) {
            value.Copy(self, *copy);
        }
        self.CloneInto(*copy);
        // The copy applies to the display its source was read from or loaded for.
        copy->displayNumber_ = displayNumber_;
        copy->hasDisplayNumber_ = hasDisplayNumber_;
        copy->AddRef();
        *device = copy;
        return S_OK;
    }

    // The reason is set to 0 first; then status 0 is S_OK, a status the class lists answers as
    // listed, and any other S_FALSE with REASON_NOT_USABLE. A class whose AnswersVerify answers
    // is answered by it instead.
    HRESULT STDMETHODCALLTYPE Verify(DWORD, DWORD* reason) override {
        HRESULT answer = S_OK;
        if (Self().AnswersVerify(reason, &answer)) {
            return answer;
        }
        if (reason != nullptr) {
            *reason = 0;
        }
        return AnswerStatus(reason);
    }

    // Stores path, opens its key below root without creating it and reads the stored values;
    // E_UNEXPECTED (values unchanged) when the class's gate is closed, the path is null or
    // longer than the stored-path field, the root is null or the key does not open.
    HRESULT STDMETHODCALLTYPE Load(LPCSTR path, HKEY root) override {
        CRegKey key;
        if (!BeginStore(path, root) || !key.Open(path, KEY_READ, root, 0)) {
            return E_UNEXPECTED;
        }
        Derived& self = Self();
        for (const StoredValue<Derived>& value : Derived::StoredValues()) {
            value.Read(key, self);
        }
        self.OnLoaded();
        return S_OK;
    }

    // Stores path, opens or creates its key and writes "CLSID", "Description" and the stored
    // values; E_UNEXPECTED as for Load when the key cannot be opened or created.
    HRESULT STDMETHODCALLTYPE Save(LPCSTR path, HKEY root) override {
        CRegKey key;
        if (!BeginStore(path, root) ||
            !OpenObjectKey(key, path, root, Derived::ClassId(), Derived::Description())) {
            return E_UNEXPECTED;
        }
        const Derived& self = Self();
        for (const StoredValue<Derived>& value : Derived::StoredValues()) {
            value.Write(key, self);
        }
        return S_OK;
    }

    // Platforms on which a device made without a display number opens the channel on "Display":
    // the 9x line below 1002 and the NT line's 2000 and 2001.
    static bool IsDefaultDisplayPlatform(WORD platformClass) {
        return platformClass < 1002 || platformClass == 2000 || platformClass == 2001;
    }

protected:
    explicit CDeviceBase(WORD platformClass) : platformClass_(platformClass) {}
    CDeviceBase(WORD platformClass, WORD displayNumber)
        : platformClass_(platformClass), displayNumber_(displayNumber), hasDisplayNumber_(1) {}
    ~CDeviceBase() = default;

    // The hooks a class may hide.
    WORD OpenChannel(const char* name) { return channel_.Open(name); }
    bool StoreAllowed() const { return true; }
    bool AnswersVerify(DWORD*, HRESULT*) const { return false; }
    void OnLoaded() {}
    void CloneInto(Derived&) const {}

    // Apply's first step: a device that was never detected detects now. Its stored settings
    // came from a Load or a Clone (or it was just made); without a channel nothing would reach
    // the hardware.
    void DetectBeforeSending() {
        if (detected_ == 0) {
            Detect();
        }
    }

    Channel& DeviceChannel() { return channel_; }
    const Channel& DeviceChannel() const { return channel_; }

    // The detection status: the class's channel open on name and, when the driver does not know
    // the name with its unit, on fallback (when there is one). A null name opens nothing: the
    // status is kStatusNotOpened.
    void OpenWithFallback(const char* name, const char* fallback) {
        if (name == nullptr) {
            detectionStatus_ = kStatusNotOpened;
            return;
        }
        detectionStatus_ = Self().OpenChannel(name);
        if (detectionStatus_ == kStatusRetryWithoutUnit && fallback != nullptr) {
            detectionStatus_ = Self().OpenChannel(fallback);
        }
    }

    // Verify's answer for the detection status; the reason is written only for a status other
    // than 0.
    HRESULT AnswerStatus(DWORD* reason) const {
        if (detectionStatus_ == 0) {
            return S_OK;
        }
        HRESULT result = S_FALSE;
        DWORD answer = REASON_NOT_USABLE;
        for (const StatusAnswer& entry : Derived::StatusAnswers()) {
            if (entry.status == detectionStatus_) {
                result = entry.result;
                answer = entry.reason;
                break;
            }
        }
        if (reason != nullptr) {
            *reason = answer;
        }
        return result;
    }

    // Takes a copy of the capability block the channel read (its GetCapabilities fills a record
    // of exactly the block's size).
    void TakeChannelCapabilities() {
        using Block = decltype(CapabilityRecordOf(&Channel::GetCapabilities));
        static_assert(sizeof(Block) == kCapabilityBlockSize, "a capability block is 24 bytes");
        Block block;
        channel_.GetCapabilities(&block);
        std::memcpy(capabilities_, &block, kCapabilityBlockSize);
    }
    // The 32-bit word at offset in the copied block; 0 past the block.
    DWORD CapabilityWordAt(size_t offset) const {
        DWORD word = 0;
        if (offset + sizeof word <= kCapabilityBlockSize) {
            std::memcpy(&word, capabilities_ + offset, sizeof word);
        }
        return word;
    }

    // The capability gate: body's answer when any of bits is set in the word at offset of the
    // copied block; otherwise E_UNEXPECTED, and body does not run.
    template <class Body> HRESULT Gated(size_t offset, DWORD bits, Body body) const {
        return Gated((CapabilityWordAt(offset) & bits) != 0, body);
    }
    template <class Body> static HRESULT Gated(bool open, Body body) {
        return open ? body() : E_UNEXPECTED;
    }

    // A setter with its apply flag: apply 0 only stores value in field. Otherwise send(value)
    // (true on success) runs too, in the given order; a failed send answers E_UNEXPECTED, and
    // the field then holds value only when it was stored first.
    template <class Field, class Send>
    static HRESULT SetValue(Field& field, std::type_identity_t<Field> value, BOOL apply,
                            SetOrder order, Send send) {
        if (order == SetOrder::StoreThenSend) {
            field = value;
        }
        if (apply && !send(value)) {
            return E_UNEXPECTED;
        }
        field = value;
        return S_OK;
    }

    // A range query: for index 0, 1 or 2 the index advances by one and fetch(part, value) (true
    // on success) gives the minimum, maximum or step; a failed fetch answers E_UNEXPECTED with
    // the index already advanced. A null output or any other index is handled by misuse. A null
    // index answers E_UNEXPECTED.
    template <class Fetch>
    static HRESULT QueryRange(LONG* value, DWORD* index, RangeMisuse misuse, Fetch fetch) {
        if (index == nullptr) {
            return E_UNEXPECTED;
        }
        const bool reset = misuse == RangeMisuse::ResetIndex;
        if (value == nullptr) {
            if (reset) {
                *index = 0;
                return S_OK;
            }
            return E_UNEXPECTED;
        }
        if (*index > static_cast<DWORD>(RangePart::Step)) {
            if (reset) {
                *index = 0;
            }
            return E_UNEXPECTED;
        }
        const RangePart part = static_cast<RangePart>(*index);
        ++*index;
        return fetch(part, value) ? S_OK : E_UNEXPECTED;
    }

    // The value table lists for code; false, value untouched, for a code it does not list.
    static bool ValueOfCode(std::span<const CodeValue> table, DWORD code, DWORD* value) {
        for (const CodeValue& entry : table) {
            if (entry.code == code) {
                *value = entry.value;
                return true;
            }
        }
        return false;
    }
    // The code table lists for value; false, code untouched, for a value it does not list.
    static bool CodeOfValue(std::span<const CodeValue> table, DWORD value, DWORD* code) {
        for (const CodeValue& entry : table) {
            if (entry.value == value) {
                *code = entry.code;
                return true;
            }
        }
        return false;
    }

    // An enumeration of fixed codes in a caller-held index: codes[index], and the index
    // advances. A null output or an index past the last code answers E_UNEXPECTED.
    static HRESULT EnumCodes(DWORD* code, DWORD* index, std::span<const DWORD> codes) {
        if (code == nullptr || index == nullptr || *index >= codes.size()) {
            return E_UNEXPECTED;
        }
        *code = codes[*index];
        ++*index;
        return S_OK;
    }

    // The output modes of a device whose output state has two bits (TV out, flat panel). The
    // code of the state: OFF with bit 0 clear, BOTH_ON with bits 0 and 1 set; bit 0 alone has no
    // code (false).
    static bool OutputModeOfState(DWORD state, DWORD* code) {
        if ((state & 0x1) == 0) {
            *code = OUTPUT_MODE_OFF;
            return true;
        }
        if ((state & 0x2) != 0) {
            *code = OUTPUT_MODE_BOTH_ON;
            return true;
        }
        return false;
    }
    // The state a code leaves: OFF clears bits 0 and 1, BOTH_ON sets both, ON sets bit 0,
    // UNCHANGED keeps the state; any other code is refused (false, state untouched).
    static bool ChangeOutputState(DWORD code, DWORD* state) {
        switch (code) {
        case OUTPUT_MODE_OFF:
            *state &= ~DWORD{0x3};
            return true;
        case OUTPUT_MODE_BOTH_ON:
            *state |= 0x3;
            return true;
        case OUTPUT_MODE_ON:
            *state |= 0x1;
            return true;
        case OUTPUT_MODE_UNCHANGED:
            return true;
        default:
            return false;
        }
    }
    // Their enumeration: OFF, then BOTH_ON. The call after the last leaves the index at 3 on the
    // platforms that do not open "Display" by default.
    HRESULT EnumTwoBitOutputModes(DWORD* code, DWORD* index) const {
        static const DWORD kCodes[] = {OUTPUT_MODE_OFF, OUTPUT_MODE_BOTH_ON};
        HRESULT result = EnumCodes(code, index, kCodes);
        if (result != S_OK && code != nullptr && index != nullptr && *index == 2 &&
            !IsDefaultDisplayPlatform(platformClass_)) {
            *index = 3;
        }
        return result;
    }

    WORD platformClass_ = 0;
    WORD displayNumber_ = 0;
    BYTE hasDisplayNumber_ = 0;
    WORD detectionStatus_ = 0;

private:
    BYTE detected_ = 0;

    Derived& Self() { return *static_cast<Derived*>(this); }
    const Derived& Self() const { return *static_cast<const Derived*>(this); }

    // The common first steps of Load and Save: the class's gate, a path to store, a root.
    bool BeginStore(LPCSTR path, HKEY root) {
        return Self().StoreAllowed() && path != nullptr && this->SetStoredPath(path) &&
               root != nullptr;
    }

    Channel channel_;
    BYTE capabilities_[kCapabilityBlockSize] = {};
};
