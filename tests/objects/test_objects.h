// Small object classes for the object-model tests: two device kinds that store one number, a
// container of them, and a device-specific interface of the tests' own.
#pragma once

#include <string>
#include <vector>

#include "foundation/reg_key.h"
#include "objects/child_list.h"
#include "objects/component.h"

struct ITestDevice : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetTag(LONG* tag) = 0;
};

// {5E1F0A10-0000-4000-8000-00000000A001} and ...A002: the two test device classes.
static const CLSID CLSID_TestDeviceA = {0x5E1F0A10, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0xA0, 0x01}};
static const CLSID CLSID_TestDeviceB = {0x5E1F0A10, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0xA0, 0x02}};
static const IID IID_ITestDevice = {0x5E1F0A10, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0xA0, 0xFF}};

template <> struct InterfaceId<ITestDevice> {
    static const IID& Get() { return IID_ITestDevice; }
};

// Every Apply of a test device, in order, as "A<tag>" or "B<tag>".
inline std::vector<std::string>& AppliedLog() {
    static std::vector<std::string> log;
    return log;
}

// A primary table with a slot after the deleting destructor, as the monitor's has.
struct ITestPrimary : CPrimaryTable<IDisplayDevice> {
    virtual HRESULT STDMETHODCALLTYPE PrimaryExtra() = 0;
};

template <char Kind>
class CTestDevice final : public CComponent<CTestDevice<Kind>, ITestPrimary, ITestDevice> {
public:
    explicit CTestDevice(LONG tag = 0) : tag_(tag) { ++Live(); }
    ~CTestDevice() { --Live(); }

    // Test devices alive now.
    static int& Live() {
        static int live = 0;
        return live;
    }

    static const CLSID& ClassId() { return Kind == 'A' ? CLSID_TestDeviceA : CLSID_TestDeviceB; }

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* classId) override {
        *classId = ClassId();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Clone(IDisplayDevice** device) override {
        auto* copy = new CTestDevice(tag_);
        copy->AddRef();
        *device = copy;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Verify(DWORD, DWORD* reason) override {
        *reason = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Load(LPCSTR path, HKEY root) override {
        CRegKey key;
        if (root == nullptr || !this->SetStoredPath(path) || !key.Open(path, KEY_READ, root, 0)) {
            return E_UNEXPECTED;
        }
        tag_ = key.ReadNumber("Tag", -1);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Save(LPCSTR path, HKEY root) override {
        CRegKey key;
        if (root == nullptr || !this->SetStoredPath(path) ||
            !OpenObjectKey(key, path, root, ClassId(), Kind == 'A' ? "Kind A" : "Kind B")) {
            return E_UNEXPECTED;
        }
        return key.WriteNumber("Tag", tag_) ? S_OK : E_UNEXPECTED;
    }
    HRESULT STDMETHODCALLTYPE Apply(DWORD) override {
        AppliedLog().push_back(std::string(1, Kind) + std::to_string(tag_));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ReadHardware(DWORD) override { return S_OK; }
    // Declared after the overrides of IDisplayPersist: the table keeps it at slot 6.
    HRESULT STDMETHODCALLTYPE PrimaryExtra() override { return 0x7E57; }
    HRESULT STDMETHODCALLTYPE GetTag(LONG* tag) override {
        *tag = tag_;
        return S_OK;
    }

private:
    LONG tag_;
};

using CTestDeviceA = CTestDevice<'A'>;
using CTestDeviceB = CTestDevice<'B'>;

inline IUnknown* CreateTestDevice(REFCLSID classId) {
    if (IsEqualCLSID(classId, CLSID_TestDeviceA)) {
        return (new CTestDeviceA)->Unknown();
    }
    if (IsEqualCLSID(classId, CLSID_TestDeviceB)) {
        return (new CTestDeviceB)->Unknown();
    }
    return nullptr;
}
