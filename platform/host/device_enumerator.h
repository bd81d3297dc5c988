// The system device enumerator: lists the filters of one category of the simulated machine.
#pragma once

#include "platform/host/com_object.h"
#include "platform/host/dshow.h"

namespace host {

class DeviceEnumerator final : public ComObject<DeviceEnumerator, ICreateDevEnum> {
public:
    // What CoCreateInstance of the class answers on the installed machine.
    static HRESULT Create(IUnknown* outer, REFIID riid, void** object);

    HRESULT STDMETHODCALLTYPE CreateClassEnumerator(REFCLSID category, IEnumMoniker** enumerator,
                                                    DWORD flags) override;

    HRESULT Find(REFIID riid, void** object);

private:
    using ComObject::ComObject;
    friend ComObject;
};

} // namespace host
