// One entry of the machine's device enumeration: a capture driver's filter (what it exposes and
// the state behind it), or a filter category as the category list shows it. Host objects that
// stand for the filter share this state, so two bound instances see the same hardware.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// The calls a test can make fail, on one filter or category (and, for the device enumerator's
// creation, on the machine).
enum class CaptureCall {
    kCreateDeviceEnumerator, // CoCreateInstance of the system device enumerator
    kCreateClassEnumerator,  // the enumeration of this category
    kBindToStorage,
    kReadFriendlyName,
    kReadClsid,
    kBindToFilter,      // BindToObject for IBaseFilter
    kBindToPropertySet, // the property set, bound for or asked for
    kQueryCrossbar,
    kQueryProcAmp,
    kQueryDecoder,
    kProcAmpGetRange,
    kProcAmpGet,
    kProcAmpSet,
    kCrossbarIsRoutedTo,
    kCrossbarRoute,
    kDecoderAvailableFormats,
    kDecoderGetFormat,
    kDecoderPutFormat,
    kPropertyGet,
    kPropertySet,
};

// One picture setting of the proc-amp (by VideoProcAmpProperty number).
struct ProcAmpSetting {
    int32_t minimum = 0;
    int32_t maximum = 255;
    int32_t step = 1;
    int32_t defaultValue = 128;
    int32_t capsFlags = 2; // VideoProcAmp_Flags_Manual
    int32_t value = 128;
    int32_t flags = 2;
};

struct CaptureFilter {
    // The capture driver's private property set: property 0 is the identity, property 1 is
    // written.
    static constexpr const char* kPrivateSet = "{97B7DD89-09AC-11D2-912F-00A0C9446179}";

    // The property bag's texts; an absent one cannot be read.
    std::optional<std::string> friendlyName;
    // The class the platform makes a streaming driver's filter with.
    std::optional<std::string> clsid = "{17CCA71B-ECD7-11D0-B908-00A0C9223196}";

    // The interfaces the filter answers QueryInterface for.
    bool crossbar = false;
    bool procAmp = false;
    bool decoder = false;     // reached from the proc-amp as from the filter
    bool propertySet = false; // the capture driver's private property set

    std::map<int32_t, ProcAmpSetting> procAmpSettings; // the settings it supports
    int32_t crossbarInputs = 2;
    int32_t crossbarOutputs = 1;
    std::vector<int32_t> routing = {0}; // input routed to each output, -1 for none
    int32_t availableStandards = 0;     // AnalogVideoStandard mask
    int32_t standard = 0;
    uint32_t identity = 0;                 // property 0 of the private set
    std::vector<uint32_t> property1Writes; // every value written to property 1, in order

    std::map<CaptureCall, int32_t> faults; // result code each failing call answers

    // The result code a call answers when it is made to fail, or 0.
    int32_t Fault(CaptureCall call) const;

    // A card's capture filter: proc-amp with brightness, contrast, hue and saturation, the
    // decoder with PAL B, PAL D, PAL G, PAL I and NTSC M (current PAL B), the private property
    // set with the given identity, and a crossbar of two inputs.
    static CaptureFilter Capture(const std::string& name, uint32_t identity);
    // A separate crossbar filter of a card: two inputs, one output, input 0 routed.
    static CaptureFilter Crossbar(const std::string& name);
};

} // namespace sim
