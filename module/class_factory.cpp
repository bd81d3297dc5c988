#include "module/class_factory.h"

#include "objects/object_count.h"

HRESULT STDMETHODCALLTYPE CClassFactory::QueryInterface(REFIID interfaceId, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    if (!IsEqualIID(interfaceId, IID_IUnknown) && !IsEqualIID(interfaceId, IID_IClassFactory)) {
        return E_NOINTERFACE;
    }
    *object = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
}

ULONG STDMETHODCALLTYPE CClassFactory::AddRef() {
    ++g_objectCount;
    return static_cast<ULONG>(++refCount_);
}

ULONG STDMETHODCALLTYPE CClassFactory::Release() {
    --g_objectCount;
    LONG count = --refCount_;
    if (count == 0) {
        delete this;
        return 0;
    }
    return static_cast<ULONG>(count);
}

HRESULT STDMETHODCALLTYPE CClassFactory::CreateInstance(IUnknown* outer, REFIID interfaceId,
                                                        void** object) {
    if (object == nullptr) {
        return E_POINTER; // nothing is made for nowhere to go
    }
    if (outer != nullptr) {
        return CLASS_E_NOAGGREGATION;
    }
    return create_(interfaceId, object);
}

HRESULT STDMETHODCALLTYPE CClassFactory::LockServer(BOOL /*lock*/) {
    return S_OK;
}
