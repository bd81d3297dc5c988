// The system device enumerator, made as the platform's own callers make it.
#pragma once

#include "foundation/com_ptr.h"
#include "platform/win32.h"

inline HRESULT CreateDeviceEnumerator(CComPtr<ICreateDevEnum>& enumerator) {
    return CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER,
                            IID_ICreateDevEnum, enumerator.ReceiveVoid());
}
