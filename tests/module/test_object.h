// A small object class for the factory tests: one interface of its own besides IUnknown,
// reference counting that moves g_objectCount as the system's objects do, a virtual destructor
// after its slots, and an allocation that a test can make fail.
#pragma once

#include <cstddef>
#include <new>

#include "objects/object_count.h"
#include "platform/win32.h"

// {5C2E8A10-7B41-4E0F-9D3A-0C6B1E2F4A01}
inline const IID IID_ITestThing = {
    0x5C2E8A10, 0x7B41, 0x4E0F, {0x9D, 0x3A, 0x0C, 0x6B, 0x1E, 0x2F, 0x4A, 0x01}};
// {5C2E8A11-7B41-4E0F-9D3A-0C6B1E2F4A01}
inline const CLSID CLSID_TestThing = {
    0x5C2E8A11, 0x7B41, 0x4E0F, {0x9D, 0x3A, 0x0C, 0x6B, 0x1E, 0x2F, 0x4A, 0x01}};
// {5C2E8A12-7B41-4E0F-9D3A-0C6B1E2F4A01}: listed in a test table without a creator.
inline const CLSID CLSID_TestUnbuilt = {
    0x5C2E8A12, 0x7B41, 0x4E0F, {0x9D, 0x3A, 0x0C, 0x6B, 0x1E, 0x2F, 0x4A, 0x01}};

struct ITestThing : IUnknown {
    virtual LONG STDMETHODCALLTYPE References() = 0;
};

class CTestThing final : public ITestThing {
public:
    inline static int s_constructed = 0;
    inline static int s_destroyed = 0;
    inline static bool s_failAllocation = false;

    CTestThing() { ++s_constructed; }
    virtual ~CTestThing() { ++s_destroyed; }

    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
        return s_failAllocation ? nullptr : ::operator new(size, std::nothrow);
    }
    static void operator delete(void* memory) noexcept { ::operator delete(memory); }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID interfaceId, void** object) override {
        *object = nullptr;
        if (!IsEqualIID(interfaceId, IID_IUnknown) && !IsEqualIID(interfaceId, IID_ITestThing)) {
            return E_NOINTERFACE;
        }
        *object = static_cast<ITestThing*>(this);
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override {
        ++g_objectCount;
        return static_cast<ULONG>(++refCount_);
    }
    ULONG STDMETHODCALLTYPE Release() override {
        --g_objectCount;
        LONG count = --refCount_;
        if (count == 0) {
            delete this;
        }
        return static_cast<ULONG>(count);
    }
    LONG STDMETHODCALLTYPE References() override { return refCount_; }

private:
    LONG refCount_ = 0;
};
