// The frame of the host's own component objects (the device enumeration and the simulated
// filters): one reference count for all of an object's interfaces, QueryInterface through the
// class's own Find, and a place in the machine's count of live objects, so that a test sees an
// interface that was never released.
#pragma once

#include <atomic>
#include <memory>

#include "platform/host/com.h"

namespace host {

template <class Derived, class Primary, class... Others>
class ComObject : public Primary, public Others... {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
        if (object == nullptr) {
            return E_POINTER;
        }
        *object = nullptr;
        if (IsEqualIID(riid, IID_IUnknown)) {
            *object = static_cast<Primary*>(this);
        } else {
            HRESULT refused = static_cast<Derived*>(this)->Find(riid, object);
            if (*object == nullptr) {
                return FAILED(refused) ? refused : E_NOINTERFACE;
            }
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --references_;
        if (left == 0) {
            delete static_cast<Derived*>(this);
        }
        return left;
    }

    // Hands the new object out as the asked interface; the object goes if that fails.
    static HRESULT HandOut(Derived* object, REFIID riid, void** out) {
        HRESULT result = object->QueryInterface(riid, out);
        object->Release();
        return result;
    }

protected:
    // A new object holds one reference, its creator's.
    explicit ComObject(std::shared_ptr<std::atomic<long>> live) : live_(std::move(live)) {
        ++*live_;
    }
    ~ComObject() { --*live_; }

    // The count this object is in, for the objects it makes.
    const std::shared_ptr<std::atomic<long>>& LiveCounter() const { return live_; }

private:
    std::atomic<ULONG> references_{1};
    std::shared_ptr<std::atomic<long>> live_;
};

} // namespace host
