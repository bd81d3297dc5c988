// A bound instance of a simulated capture driver's filter: the filter itself, its private
// property set, crossbar, proc-amp and analog video decoder, each answered only when the
// filter exposes it. Instances of one filter share its state.
#pragma once

#include <memory>

#include "platform/host/com_object.h"
#include "platform/host/dshow.h"
#include "sim/capture_filter.h"

namespace host {

class FilterObject final : public ComObject<FilterObject, IBaseFilter, IKsPropertySet, IAMCrossbar,
                                            IAMVideoProcAmp, IAMAnalogVideoDecoder> {
public:
    static HRESULT Create(const std::shared_ptr<sim::CaptureFilter>& filter,
                          const std::shared_ptr<std::atomic<long>>& live, REFIID riid,
                          void** object);

    // IBaseFilter
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* classId) override;
    HRESULT STDMETHODCALLTYPE Stop() override;
    HRESULT STDMETHODCALLTYPE Pause() override;
    HRESULT STDMETHODCALLTYPE Run(REFERENCE_TIME start) override;
    HRESULT STDMETHODCALLTYPE GetState(DWORD timeout, FILTER_STATE* state) override;
    HRESULT STDMETHODCALLTYPE SetSyncSource(IReferenceClock* clock) override;
    HRESULT STDMETHODCALLTYPE GetSyncSource(IReferenceClock** clock) override;
    HRESULT STDMETHODCALLTYPE EnumPins(IEnumPins** pins) override;
    HRESULT STDMETHODCALLTYPE FindPin(LPCWSTR id, IPin** pin) override;
    HRESULT STDMETHODCALLTYPE QueryFilterInfo(FILTER_INFO* info) override;
    HRESULT STDMETHODCALLTYPE JoinFilterGraph(IFilterGraph* graph, LPCWSTR name) override;
    HRESULT STDMETHODCALLTYPE QueryVendorInfo(LPWSTR* info) override;

    // IKsPropertySet
    HRESULT STDMETHODCALLTYPE Set(REFGUID set, DWORD id, LPVOID instance, DWORD instanceLength,
                                  LPVOID data, DWORD dataLength) override;
    HRESULT STDMETHODCALLTYPE Get(REFGUID set, DWORD id, LPVOID instance, DWORD instanceLength,
                                  LPVOID data, DWORD dataLength, DWORD* returned) override;
    HRESULT STDMETHODCALLTYPE QuerySupported(REFGUID set, DWORD id, DWORD* support) override;

    // IAMCrossbar
    HRESULT STDMETHODCALLTYPE get_PinCounts(LONG* outputs, LONG* inputs) override;
    HRESULT STDMETHODCALLTYPE CanRoute(LONG output, LONG input) override;
    HRESULT STDMETHODCALLTYPE Route(LONG output, LONG input) override;
    HRESULT STDMETHODCALLTYPE get_IsRoutedTo(LONG output, LONG* input) override;
    HRESULT STDMETHODCALLTYPE get_CrossbarPinInfo(BOOL isInput, LONG index, LONG* related,
                                                  LONG* physicalType) override;

    // IAMVideoProcAmp
    HRESULT STDMETHODCALLTYPE GetRange(LONG property, LONG* minimum, LONG* maximum, LONG* step,
                                       LONG* defaultValue, LONG* capsFlags) override;
    HRESULT STDMETHODCALLTYPE Set(LONG property, LONG value, LONG flags) override;
    HRESULT STDMETHODCALLTYPE Get(LONG property, LONG* value, LONG* flags) override;

    // IAMAnalogVideoDecoder
    HRESULT STDMETHODCALLTYPE get_AvailableTVFormats(LONG* standards) override;
    HRESULT STDMETHODCALLTYPE put_TVFormat(LONG standard) override;
    HRESULT STDMETHODCALLTYPE get_TVFormat(LONG* standard) override;
    HRESULT STDMETHODCALLTYPE get_HorizontalLocked(LONG* locked) override;
    HRESULT STDMETHODCALLTYPE put_VCRHorizontalLocking(LONG locking) override;
    HRESULT STDMETHODCALLTYPE get_VCRHorizontalLocking(LONG* locking) override;
    HRESULT STDMETHODCALLTYPE get_NumberOfLines(LONG* lines) override;
    HRESULT STDMETHODCALLTYPE put_OutputEnable(LONG enable) override;
    HRESULT STDMETHODCALLTYPE get_OutputEnable(LONG* enable) override;

    HRESULT Find(REFIID riid, void** object);

private:
    FilterObject(const std::shared_ptr<sim::CaptureFilter>& filter,
                 const std::shared_ptr<std::atomic<long>>& live);
    friend ComObject;

    // The proc-amp setting, or null when the filter has none by that number.
    sim::ProcAmpSetting* Setting(LONG property);
    // Whether a property-set call names the private set.
    static bool IsPrivateSet(REFGUID set);

    std::shared_ptr<sim::CaptureFilter> filter_;
};

} // namespace host
