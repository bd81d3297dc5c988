// Host declarations of the component runtime basics: ids, IUnknown, IClassFactory, task memory,
// per-thread initialisation, class-id text and BSTRs.
#pragma once

#include "platform/host/types.h"

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
typedef GUID IID;
typedef GUID CLSID;
typedef IID* LPIID;
typedef CLSID* LPCLSID;
typedef const IID& REFIID;
typedef const CLSID& REFCLSID;
typedef const GUID& REFGUID;

inline bool IsEqualGUID(REFGUID a, REFGUID b) {
    return __builtin_memcmp(&a, &b, sizeof(GUID)) == 0;
}
#define IsEqualIID(a, b) IsEqualGUID(a, b)
#define IsEqualCLSID(a, b) IsEqualGUID(a, b)
inline bool operator==(REFGUID a, REFGUID b) { return IsEqualGUID(a, b); }
inline bool operator!=(REFGUID a, REFGUID b) { return !IsEqualGUID(a, b); }

struct IUnknown {
    virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) = 0;
    virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
    virtual ULONG STDMETHODCALLTYPE Release() = 0;
};
typedef IUnknown* LPUNKNOWN;

struct IClassFactory : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid,
                                                     void** object) = 0;
    virtual HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) = 0;
};

extern "C" DECLSPEC_EXPORT const IID IID_IUnknown;
extern "C" DECLSPEC_EXPORT const IID IID_IClassFactory;

#define CLSCTX_INPROC_SERVER 0x1
#define COINIT_APARTMENTTHREADED 0x2

TZR_HOST_API HRESULT WINAPI CoInitialize(LPVOID reserved);
TZR_HOST_API void WINAPI CoUninitialize();
TZR_HOST_API LPVOID WINAPI CoTaskMemAlloc(SIZE_T size);
TZR_HOST_API void WINAPI CoTaskMemFree(LPVOID memory);
TZR_HOST_API HRESULT WINAPI CLSIDFromString(LPCOLESTR text, LPCLSID clsid);
TZR_HOST_API HRESULT WINAPI StringFromCLSID(REFCLSID clsid, LPOLESTR* text);
TZR_HOST_API BSTR WINAPI SysAllocString(const OLECHAR* text);
TZR_HOST_API void WINAPI SysFreeString(BSTR text);
TZR_HOST_API UINT WINAPI SysStringLen(BSTR text);
