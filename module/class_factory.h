// The class factory of the creatable classes. All factories are alike except for the object
// class they make, which a creator function stands for.
#pragma once

#include <memory>
#include <new>

#include "platform/win32.h"

// Makes a new object of one class and hands out its first reference through the object's own
// QueryInterface. Results: S_OK; E_NOINTERFACE (the object lacks the interface; it was
// destroyed again) or E_OUTOFMEMORY (no object could be made), both with a null out pointer.
using ObjectCreator = HRESULT (*)(REFIID interfaceId, void** object);

// The creator of class T, default-constructed with reference count 0.
template <class T> HRESULT CreateObject(REFIID interfaceId, void** object) {
    std::unique_ptr<T> created(new (std::nothrow) T());
    if (!created) {
        *object = nullptr;
        return E_OUTOFMEMORY;
    }
    if (FAILED(created->QueryInterface(interfaceId, object))) {
        // Its count is still 0: nobody holds it, so it is destroyed here.
        *object = nullptr;
        return E_NOINTERFACE;
    }
    created.release(); // the caller's reference owns it now
    return S_OK;
}

// Slots: QueryInterface, AddRef, Release, CreateInstance, LockServer, and nothing after them:
// the factory has no virtual destructor, Release frees it directly.
class CClassFactory final : public IClassFactory {
public:
    explicit CClassFactory(ObjectCreator create) : create_(create) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID interfaceId, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID interfaceId,
                                             void** object) override;
    HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

private:
    LONG refCount_ = 0;
    ObjectCreator create_;
};
