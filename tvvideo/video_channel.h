// The channel of the video input: the display's device context and identity record, and the
// interfaces of the card's capture filter that it finds through the system device enumerator
// and proves to belong to this display with one escape. It sends no device escape but the video
// value; its capability block is not read from the driver but marks the picture settings the
// capture filter can change.
#pragma once

#include "display/driver_channel.h"
#include "foundation/com_ptr.h"

// Statuses of the capture open besides the channel's own.
constexpr WORD kCaptureUnsupportedPlatform = 1005;
constexpr WORD kCaptureNoFilter = kChannelNoOutputState; // no capture filter of this display
constexpr WORD kCaptureInconsistent = 4000;              // filter interfaces without their crossbar

class CVideoChannel : public CDriverChannel {
public:
    CVideoChannel() = default;

    // Opens the display, finds the capture filter and probes its picture settings: 0, a status
    // of the channel's Open, kCaptureUnsupportedPlatform, kCaptureNoFilter or
    // kCaptureInconsistent. The component runtime is initialised for the calling thread.
    WORD CaptureOpen(LPCSTR displayName, WORD platformClass);

    // The filter operations; each fails without a call when its interface is not held.
    bool ProcAmpGet(LONG property, LONG* value);
    bool ProcAmpSet(LONG property, LONG value);
    // Minimum, maximum and step.
    bool ProcAmpRange(LONG property, LONG range[3]);
    // The input routed to output pin 0, and a new input for it.
    bool RoutedInput(LONG* input);
    bool RouteInput(LONG input);
    bool AvailableStandards(LONG* standards);
    bool GetStandard(LONG* standard);
    bool PutStandard(LONG standard);
    // Property 1 of the capture driver's private set, written with 0; true only on S_OK.
    bool WriteSettingsDone();

private:
    // One walk over the monikers of a category: pass 1 descends from the category list into the
    // capture and crossbar categories, pass 0 examines the card's filters in one category. 0
    // when the proc-amp of a matching filter is held (by this walk or an earlier one), else -1.
    int ScanCategory(REFCLSID category, int pass);
    void ExamineMoniker(IMoniker* moniker, int pass);
    void ExamineCaptureFilter(IBaseFilter* filter, CComPtr<IKsPropertySet> propertySet);
    // Whether the capture driver's identity answer names this display, as its driver translates
    // it.
    bool BelongsToDisplay(DWORD answer);

    CComPtr<IAMCrossbar> crossbar_;
    CComPtr<IAMVideoProcAmp> procAmp_;
    CComPtr<IAMAnalogVideoDecoder> decoder_;
    CComPtr<IKsPropertySet> propertySet_;
};
