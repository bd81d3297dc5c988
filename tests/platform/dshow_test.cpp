// The component runtime's object creation, VARIANTs and the system device enumerator as the
// platform documents them. These also run under Wine, whatever devices its prefix has.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "foundation/com_ptr.h"
#include "tests/support/device_enumerator.h"

namespace {

std::string Narrow(const OLECHAR* text) {
    std::string narrow;
    for (; text != nullptr && *text != 0; ++text) {
        narrow += static_cast<char>(*text);
    }
    return narrow;
}

std::string TextOf(REFGUID id) {
    LPOLESTR text = nullptr;
    EXPECT_EQ(StringFromCLSID(id, &text), S_OK);
    std::string narrow = Narrow(text);
    CoTaskMemFree(text);
    return narrow;
}

const CLSID kNoSuchClass = {
    0x3C9A71E4, 0x5B2D, 0x4F1E, {0x9A, 0x0C, 0x61, 0x7D, 0x2E, 0x44, 0xB1, 0x08}};

// The test thread's component runtime is initialised for each test's span.
class DshowTest : public ::testing::Test {
protected:
    void SetUp() override { initialized_ = CoInitialize(nullptr); }
    void TearDown() override {
        if (SUCCEEDED(initialized_)) {
            CoUninitialize();
        }
    }

private:
    HRESULT initialized_ = E_FAIL;
};

TEST_F(DshowTest, IdsAndValuesAreThePlatformsOwn) {
    struct Case {
        const GUID& id;
        const char* text;
    } cases[] = {
        {CLSID_SystemDeviceEnum, "{62BE5D10-60EB-11D0-BD3B-00A0C911CE86}"},
        {CLSID_ActiveMovieCategories, "{DA4E3DA0-D07D-11D0-BD50-00A0C911CE86}"},
        {IID_ICreateDevEnum, "{29840822-5B84-11D0-BD3B-00A0C911CE86}"},
        {IID_IEnumMoniker, "{00000102-0000-0000-C000-000000000046}"},
        {IID_IMoniker, "{0000000F-0000-0000-C000-000000000046}"},
        {IID_IPersist, "{0000010C-0000-0000-C000-000000000046}"},
        {IID_IPersistStream, "{00000109-0000-0000-C000-000000000046}"},
        {IID_IPropertyBag, "{55272A00-42CB-11CE-8135-00AA004BB851}"},
        {IID_IMediaFilter, "{56A86899-0AD4-11CE-B03A-0020AF0BA770}"},
        {IID_IBaseFilter, "{56A86895-0AD4-11CE-B03A-0020AF0BA770}"},
        {IID_IKsPropertySet, "{31EFAC30-515C-11D0-A9AA-00AA0061BE93}"},
        {IID_IAMCrossbar, "{C6E13380-30AC-11D0-A18C-00A0C9118956}"},
        {IID_IAMVideoProcAmp, "{C6E13360-30AC-11D0-A18C-00A0C9118956}"},
        {IID_IAMAnalogVideoDecoder, "{C6E13350-30AC-11D0-A18C-00A0C9118956}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextOf(c.id), c.text);
    }
    struct Value {
        long value;
        long expected;
    } values[] = {
        {AnalogVideo_NTSC_M, 0x1},
        {AnalogVideo_NTSC_M_J, 0x2},
        {AnalogVideo_PAL_B, 0x10},
        {AnalogVideo_PAL_D, 0x20},
        {AnalogVideo_PAL_G, 0x40},
        {AnalogVideo_PAL_H, 0x80},
        {AnalogVideo_PAL_I, 0x100},
        {AnalogVideo_SECAM_L, 0x40000},
        {VideoProcAmp_Brightness, 0},
        {VideoProcAmp_Contrast, 1},
        {VideoProcAmp_Hue, 2},
        {VideoProcAmp_Saturation, 3},
        {VideoProcAmp_Flags_Manual, 2},
        {VT_BSTR, 8},
        {VT_UNKNOWN, 13},
    };
    for (const Value& v : values) {
        EXPECT_EQ(v.value, v.expected);
    }
    EXPECT_EQ(static_cast<uint32_t>(REGDB_E_CLASSNOTREG), 0x80040154u);
    EXPECT_EQ(static_cast<uint32_t>(CO_E_NOTINITIALIZED), 0x800401F0u);
    EXPECT_EQ(static_cast<uint32_t>(E_PROP_ID_UNSUPPORTED), 0x80070490u);
    EXPECT_EQ(static_cast<uint32_t>(E_PROP_SET_UNSUPPORTED), 0x80070492u);
    EXPECT_EQ(static_cast<uint32_t>(DISP_E_BADVARTYPE), 0x80020008u);
}

TEST_F(DshowTest, CoCreateInstanceAnswersForClassesItCannotMake) {
    void* object = &object; // shows whether the out pointer is cleared
    EXPECT_EQ(CoCreateInstance(kNoSuchClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &object),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER,
                               IID_ICreateDevEnum, nullptr),
              E_POINTER);
}

TEST_F(DshowTest, CoCreateInstanceNeedsTheThreadsRuntime) {
    HRESULT result = S_OK;
    void* object = &object;
    std::thread([&] {
        result = CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_ICreateDevEnum, &object);
    }).join();
    EXPECT_EQ(result, CO_E_NOTINITIALIZED);
    EXPECT_EQ(object, nullptr);
}

TEST_F(DshowTest, DeviceEnumeratorRefusesAnAggregateAndOtherInterfaces) {
    CComPtr<ICreateDevEnum> enumerator;
    ASSERT_EQ(CreateDeviceEnumerator(enumerator), S_OK);
    CComPtr<IUnknown> aggregate;
    EXPECT_EQ(CoCreateInstance(CLSID_SystemDeviceEnum, enumerator.Get(), CLSCTX_INPROC_SERVER,
                               IID_IUnknown, aggregate.ReceiveVoid()),
              CLASS_E_NOAGGREGATION);
    EXPECT_FALSE(aggregate);
    CComPtr<IPropertyBag> bag;
    EXPECT_EQ(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER,
                               IID_IPropertyBag, bag.ReceiveVoid()),
              E_NOINTERFACE);
    EXPECT_FALSE(bag);
    EXPECT_EQ(enumerator->CreateClassEnumerator(CLSID_ActiveMovieCategories, nullptr, 0),
              E_POINTER);
}

TEST_F(DshowTest, AMissingCategoryIsEmpty) {
    CComPtr<ICreateDevEnum> enumerator;
    ASSERT_EQ(CreateDeviceEnumerator(enumerator), S_OK);
    IEnumMoniker* monikers = reinterpret_cast<IEnumMoniker*>(&monikers);
    EXPECT_EQ(enumerator->CreateClassEnumerator(kNoSuchClass, &monikers, 0), S_FALSE);
    EXPECT_EQ(monikers, nullptr);
}

// Every entry of the category list names its category and gives its class id as texts, and
// the list can be walked again from the start.
TEST_F(DshowTest, CategoryListEntriesHaveANameAndAClassId) {
    CComPtr<ICreateDevEnum> enumerator;
    ASSERT_EQ(CreateDeviceEnumerator(enumerator), S_OK);
    CComPtr<IEnumMoniker> monikers;
    HRESULT result =
        enumerator->CreateClassEnumerator(CLSID_ActiveMovieCategories, monikers.Receive(), 0);
    ASSERT_TRUE(result == S_OK || result == S_FALSE);
    if (result == S_FALSE) {
        EXPECT_FALSE(monikers); // no categories in this installation
        return;
    }
    int walked[2] = {0, 0};
    for (int& count : walked) {
        ASSERT_EQ(monikers->Reset(), S_OK);
        CComPtr<IMoniker> moniker;
        while (monikers->Next(1, moniker.Receive(), nullptr) == S_OK) {
            ++count;
            CComPtr<IPropertyBag> bag;
            ASSERT_EQ(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.ReceiveVoid()),
                      S_OK);
            VARIANT name;
            VariantInit(&name);
            ASSERT_EQ(bag->Read(OLESTR("FriendlyName"), &name, nullptr), S_OK);
            EXPECT_EQ(name.vt, VT_BSTR);
            EXPECT_GT(SysStringLen(name.bstrVal), 0u);
            EXPECT_EQ(VariantClear(&name), S_OK);
            VARIANT id;
            VariantInit(&id);
            id.vt = VT_BSTR;
            ASSERT_EQ(bag->Read(OLESTR("CLSID"), &id, nullptr), S_OK);
            ASSERT_EQ(id.vt, VT_BSTR);
            CLSID parsed{};
            EXPECT_EQ(CLSIDFromString(id.bstrVal, &parsed), S_OK) << Narrow(id.bstrVal);
            EXPECT_EQ(VariantClear(&id), S_OK);
            VARIANT absent;
            VariantInit(&absent);
            EXPECT_TRUE(FAILED(bag->Read(OLESTR("NoSuchProperty"), &absent, nullptr)));
            EXPECT_EQ(bag->Read(OLESTR("FriendlyName"), nullptr, nullptr), E_POINTER);
        }
    }
    EXPECT_EQ(walked[0], walked[1]);
}

class CountedUnknown : public IUnknown {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
    ULONG references = 1;
};

TEST_F(DshowTest, VariantClearFreesWhatTheVariantOwns) {
    VARIANT value;
    value.vt = VT_I4;
    VariantInit(&value);
    EXPECT_EQ(value.vt, VT_EMPTY);

    value.vt = VT_BSTR;
    value.bstrVal = SysAllocString(OLESTR("Falstone"));
    EXPECT_EQ(VariantClear(&value), S_OK);
    EXPECT_EQ(value.vt, VT_EMPTY);

    CountedUnknown object;
    value.vt = VT_UNKNOWN;
    value.punkVal = &object;
    EXPECT_EQ(VariantClear(&value), S_OK);
    EXPECT_EQ(object.references, 0u);
    EXPECT_EQ(value.vt, VT_EMPTY);

    // A value held by reference is not the VARIANT's to free.
    BSTR kept = SysAllocString(OLESTR("kept"));
    value.vt = VT_BSTR | VT_BYREF;
    value.byref = &kept;
    EXPECT_EQ(VariantClear(&value), S_OK);
    EXPECT_EQ(Narrow(kept), "kept");
    SysFreeString(kept);

    value.vt = VT_I4;
    value.lVal = 7;
    EXPECT_EQ(VariantClear(&value), S_OK);
    EXPECT_EQ(value.vt, VT_EMPTY);

    for (VARTYPE bad : {VARTYPE{0x7F}, VARTYPE{VT_EMPTY | VT_BYREF}}) {
        value.vt = bad;
        EXPECT_EQ(VariantClear(&value), DISP_E_BADVARTYPE) << bad;
    }
}

} // namespace
