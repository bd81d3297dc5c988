// The system device enumerator and the capture filters' interfaces against the simulated
// machine's filters: what each filter exposes, the state behind it, a failure of every call,
// and a count of live objects that shows a reference never released.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/com_ptr.h"
#include "sim/capture_devices.h"
#include "sim/machine_builder.h"
#include "tests/support/device_enumerator.h"

namespace {

using sim::CaptureCall;
using sim::CaptureDevices;
using sim::CaptureFilter;

constexpr HRESULT kFault = static_cast<HRESULT>(0x8007001FL); // a device that does not work

// {97B7DD89-09AC-11D2-912F-00A0C9446179}
const GUID kPrivateSet = {
    0x97B7DD89, 0x09AC, 0x11D2, {0x91, 0x2F, 0x00, 0xA0, 0xC9, 0x44, 0x61, 0x79}};
const GUID kCaptureCategory = {
    0x65E8773D, 0x8F56, 0x11D0, {0xA3, 0xB9, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}};
const GUID kCrossbarCategory = {
    0xA799A801, 0xA46D, 0x11D0, {0xA1, 0x8C, 0x00, 0xA0, 0x24, 0x01, 0xDC, 0xD4}};

std::string Narrow(const OLECHAR* text) {
    std::string narrow;
    for (; text != nullptr && *text != 0; ++text) {
        narrow += static_cast<char>(*text);
    }
    return narrow;
}

class DshowSimTest : public ::testing::Test {
protected:
    void TearDown() override {
        EXPECT_EQ(sim::Machine::Current().Capture().LiveObjects(), 0)
            << "a DirectShow interface was not released";
    }

    // The card's capture filter, its crossbar and a foreign camera.
    static sim::Machine& InstallCard() {
        sim::MachineBuilder builder;
        return InstallCard(builder);
    }
    static sim::Machine& InstallCard(sim::MachineBuilder& builder) {
        return builder.CaptureDevice(CaptureFilter::Capture("TZR Video Capture", 0x1234))
            .CaptureDevice(CaptureFilter::Capture("Foreign Camera", 0x9999))
            .CrossbarDevice(CaptureFilter::Crossbar("TZR Crossbar"))
            .Install();
    }

    // The friendly names of a category's entries, in order.
    static std::vector<std::string> Names(REFCLSID category) {
        std::vector<std::string> names;
        CComPtr<ICreateDevEnum> enumerator;
        EXPECT_EQ(CreateDeviceEnumerator(enumerator), S_OK);
        CComPtr<IEnumMoniker> monikers;
        if (!enumerator ||
            enumerator->CreateClassEnumerator(category, monikers.Receive(), 0) != S_OK) {
            return names;
        }
        CComPtr<IMoniker> moniker;
        while (monikers->Next(1, moniker.Receive(), nullptr) == S_OK) {
            names.push_back(Read(moniker.Get(), OLESTR("FriendlyName")));
        }
        return names;
    }

    // A property of the moniker's bag as text, or "(failed)".
    static std::string Read(IMoniker* moniker, LPCOLESTR name) {
        CComPtr<IPropertyBag> bag;
        if (moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.ReceiveVoid()) != S_OK) {
            return "(failed)";
        }
        VARIANT value;
        VariantInit(&value);
        if (bag->Read(name, &value, nullptr) != S_OK) {
            return "(failed)";
        }
        std::string text = value.vt == VT_BSTR ? Narrow(value.bstrVal) : "(not text)";
        VariantClear(&value);
        return text;
    }

    // The moniker of the filter with this name in the category.
    static HRESULT FindMoniker(REFCLSID category, const std::string& name,
                               CComPtr<IMoniker>& found) {
        CComPtr<ICreateDevEnum> enumerator;
        CComPtr<IEnumMoniker> monikers;
        if (CreateDeviceEnumerator(enumerator) != S_OK ||
            enumerator->CreateClassEnumerator(category, monikers.Receive(), 0) != S_OK) {
            return E_FAIL;
        }
        while (monikers->Next(1, found.Receive(), nullptr) == S_OK) {
            if (Read(found.Get(), OLESTR("FriendlyName")) == name) {
                return S_OK;
            }
        }
        found.Reset();
        return E_FAIL;
    }

    // The filter of that name bound for an interface.
    template <class T>
    static HRESULT Bind(REFCLSID category, const std::string& name, REFIID riid, CComPtr<T>& out) {
        CComPtr<IMoniker> moniker;
        if (FindMoniker(category, name, moniker) != S_OK) {
            return E_FAIL;
        }
        return moniker->BindToObject(nullptr, nullptr, riid, out.ReceiveVoid());
    }
};

TEST_F(DshowSimTest, WithoutTheRuntimeTheEnumeratorIsNotRegistered) {
    sim::MachineBuilder().NoDirectShow().Install();
    CComPtr<ICreateDevEnum> enumerator;
    EXPECT_EQ(CreateDeviceEnumerator(enumerator), REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(enumerator);

    sim::MachineBuilder()
        .FailCaptureCall("", CaptureCall::kCreateDeviceEnumerator, kFault)
        .Install();
    EXPECT_EQ(CreateDeviceEnumerator(enumerator), kFault);
    EXPECT_FALSE(enumerator);
}

TEST_F(DshowSimTest, CategoryListShowsTheStreamingCategoriesWhichBindToNoFilter) {
    sim::MachineBuilder builder;
    InstallCard(
        builder.FilterCategory("Video Capture Sources", "{860BB310-5D01-11D0-BD3B-00A0C911CE86}"));
    EXPECT_EQ(
        Names(CLSID_ActiveMovieCategories),
        (std::vector<std::string>{CaptureDevices::kCaptureCategory,
                                  CaptureDevices::kCrossbarCategory, "Video Capture Sources"}));
    CComPtr<IMoniker> moniker;
    ASSERT_EQ(FindMoniker(CLSID_ActiveMovieCategories, CaptureDevices::kCrossbarCategory, moniker),
              S_OK);
    EXPECT_EQ(Read(moniker.Get(), OLESTR("CLSID")), CaptureDevices::kCrossbarCategoryId);
    CComPtr<IBaseFilter> filter;
    EXPECT_EQ(moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, filter.ReceiveVoid()),
              REGDB_E_CLASSNOTREG);
    EXPECT_FALSE(filter);
    // The empty category added here lists nothing.
    const GUID sources = {
        0x860BB310, 0x5D01, 0x11D0, {0xBD, 0x3B, 0x00, 0xA0, 0xC9, 0x11, 0xCE, 0x86}};
    CComPtr<ICreateDevEnum> enumerator;
    ASSERT_EQ(CreateDeviceEnumerator(enumerator), S_OK);
    CComPtr<IEnumMoniker> monikers;
    EXPECT_EQ(enumerator->CreateClassEnumerator(sources, monikers.Receive(), 0), S_FALSE);
    EXPECT_FALSE(monikers);
}

TEST_F(DshowSimTest, MonikersAreHandedOutInOrderAndCounted) {
    InstallCard();
    EXPECT_EQ(Names(kCaptureCategory),
              (std::vector<std::string>{"TZR Video Capture", "Foreign Camera"}));
    EXPECT_EQ(Names(kCrossbarCategory), (std::vector<std::string>{"TZR Crossbar"}));

    CComPtr<ICreateDevEnum> enumerator;
    ASSERT_EQ(CreateDeviceEnumerator(enumerator), S_OK);
    CComPtr<IEnumMoniker> monikers;
    ASSERT_EQ(enumerator->CreateClassEnumerator(kCaptureCategory, monikers.Receive(), 0), S_OK);
    IMoniker* batch[3] = {};
    ULONG fetched = 99;
    EXPECT_EQ(monikers->Next(3, batch, nullptr), E_INVALIDARG); // more than one needs a count
    EXPECT_EQ(monikers->Next(3, batch, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    CComPtr<IMoniker> first(batch[0]);
    CComPtr<IMoniker> second(batch[1]);
    EXPECT_EQ(Read(second.Get(), OLESTR("FriendlyName")), "Foreign Camera");
    EXPECT_EQ(monikers->Next(1, batch, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    EXPECT_EQ(monikers->Next(1, nullptr, &fetched), E_POINTER);

    // Skip and Clone keep their own positions.
    ASSERT_EQ(monikers->Reset(), S_OK);
    EXPECT_EQ(monikers->Skip(1), S_OK);
    CComPtr<IEnumMoniker> copy;
    ASSERT_EQ(monikers->Clone(copy.Receive()), S_OK);
    EXPECT_EQ(monikers->Skip(5), S_FALSE);
    CComPtr<IMoniker> next;
    ASSERT_EQ(copy->Next(1, next.Receive(), nullptr), S_OK);
    EXPECT_EQ(Read(next.Get(), OLESTR("FriendlyName")), "Foreign Camera");
}

TEST_F(DshowSimTest, PropertyBagReadsItsTwoTextsOnly) {
    CaptureFilter unnamed = CaptureFilter::Capture("", 1);
    unnamed.friendlyName.reset();
    sim::MachineBuilder()
        .CaptureDevice(CaptureFilter::Capture("TZR Video Capture", 1))
        .CaptureDevice(unnamed)
        .Install();
    CComPtr<IMoniker> moniker;
    ASSERT_EQ(FindMoniker(kCaptureCategory, "TZR Video Capture", moniker), S_OK);
    EXPECT_EQ(Read(moniker.Get(), OLESTR("friendlyname")), "TZR Video Capture");
    EXPECT_EQ(Read(moniker.Get(), OLESTR("CLSID")), "{17CCA71B-ECD7-11D0-B908-00A0C9223196}");

    CComPtr<IPropertyBag> bag;
    ASSERT_EQ(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.ReceiveVoid()), S_OK);
    VARIANT value;
    VariantInit(&value);
    EXPECT_EQ(bag->Read(OLESTR("DevicePath"), &value, nullptr), E_INVALIDARG);
    value.vt = VT_I4;
    EXPECT_EQ(bag->Read(OLESTR("FriendlyName"), &value, nullptr), E_FAIL); // no coercion
    EXPECT_EQ(value.vt, VT_I4);
    EXPECT_EQ(bag->Read(nullptr, &value, nullptr), E_POINTER);
    value.vt = VT_EMPTY;
    EXPECT_EQ(bag->Write(OLESTR("FriendlyName"), &value), E_FAIL);
    CComPtr<IBaseFilter> wrong;
    EXPECT_EQ(moniker->BindToStorage(nullptr, nullptr, IID_IBaseFilter, wrong.ReceiveVoid()),
              E_NOINTERFACE);

    // A long name comes whole, and the machine's ANSI text arrives as wide text.
    const std::string longName = "TZR " + std::string(300, 'x') + " Cam\xe9ra";
    sim::MachineBuilder().CaptureDevice(CaptureFilter::Capture(longName, 1)).Install();
    ASSERT_EQ(FindMoniker(kCaptureCategory, longName, moniker), S_OK);
    ASSERT_EQ(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.ReceiveVoid()), S_OK);
    ASSERT_EQ(bag->Read(OLESTR("FriendlyName"), &value, nullptr), S_OK);
    ASSERT_EQ(SysStringLen(value.bstrVal), longName.size());
    EXPECT_EQ(value.bstrVal[longName.size() - 3], 0x00E9);
    VariantClear(&value);

    // A filter without a name: its bag has no such property.
    sim::MachineBuilder()
        .CaptureDevice(CaptureFilter::Capture("TZR Video Capture", 1))
        .CaptureDevice(unnamed)
        .Install();
    CComPtr<ICreateDevEnum> enumerator;
    CComPtr<IEnumMoniker> monikers;
    ASSERT_EQ(CreateDeviceEnumerator(enumerator), S_OK);
    ASSERT_EQ(enumerator->CreateClassEnumerator(kCaptureCategory, monikers.Receive(), 0), S_OK);
    ASSERT_EQ(monikers->Skip(1), S_OK);
    ASSERT_EQ(monikers->Next(1, moniker.Receive(), nullptr), S_OK);
    EXPECT_EQ(Read(moniker.Get(), OLESTR("FriendlyName")), "(failed)");
}

TEST_F(DshowSimTest, FiltersAnswerForTheInterfacesTheyExpose) {
    InstallCard();
    CComPtr<IBaseFilter> capture;
    ASSERT_EQ(Bind(kCaptureCategory, "TZR Video Capture", IID_IBaseFilter, capture), S_OK);
    CLSID classId{};
    EXPECT_EQ(capture->GetClassID(&classId), S_OK);
    CComPtr<IAMVideoProcAmp> procAmp;
    ASSERT_EQ(capture->QueryInterface(IID_IAMVideoProcAmp, procAmp.ReceiveVoid()), S_OK);
    CComPtr<IAMAnalogVideoDecoder> decoder; // reached from the proc-amp
    EXPECT_EQ(procAmp->QueryInterface(IID_IAMAnalogVideoDecoder, decoder.ReceiveVoid()), S_OK);
    CComPtr<IAMCrossbar> crossbar;
    EXPECT_EQ(capture->QueryInterface(IID_IAMCrossbar, crossbar.ReceiveVoid()), S_OK);
    CComPtr<IKsPropertySet> properties;
    EXPECT_EQ(Bind(kCaptureCategory, "TZR Video Capture", IID_IKsPropertySet, properties), S_OK);
    CComPtr<IUnknown> same;
    ASSERT_EQ(decoder->QueryInterface(IID_IUnknown, same.ReceiveVoid()), S_OK);
    CComPtr<IUnknown> again;
    ASSERT_EQ(capture->QueryInterface(IID_IUnknown, again.ReceiveVoid()), S_OK);
    EXPECT_EQ(same.Get(), again.Get()); // one object behind every interface

    // The crossbar filter is a crossbar and nothing more.
    CComPtr<IBaseFilter> crossbarFilter;
    ASSERT_EQ(Bind(kCrossbarCategory, "TZR Crossbar", IID_IBaseFilter, crossbarFilter), S_OK);
    EXPECT_EQ(crossbarFilter->QueryInterface(IID_IAMCrossbar, crossbar.ReceiveVoid()), S_OK);
    EXPECT_EQ(crossbarFilter->QueryInterface(IID_IAMVideoProcAmp, procAmp.ReceiveVoid()),
              E_NOINTERFACE);
    EXPECT_FALSE(procAmp);
    EXPECT_EQ(Bind(kCrossbarCategory, "TZR Crossbar", IID_IKsPropertySet, properties),
              E_NOINTERFACE);
    EXPECT_EQ(crossbarFilter->QueryInterface(IID_IAMCrossbar, nullptr), E_POINTER);
}

TEST_F(DshowSimTest, ProcAmpKeepsRangesAndValuesSharedByEveryInstance) {
    sim::Machine& machine = InstallCard();
    CComPtr<IAMVideoProcAmp> procAmp;
    ASSERT_EQ(Bind(kCaptureCategory, "TZR Video Capture", IID_IAMVideoProcAmp, procAmp), S_OK);
    LONG minimum = 0, maximum = 0, step = 0, defaultValue = 0, caps = 0;
    ASSERT_EQ(procAmp->GetRange(VideoProcAmp_Hue, &minimum, &maximum, &step, &defaultValue, &caps),
              S_OK);
    EXPECT_EQ(minimum, -128);
    EXPECT_EQ(maximum, 127);
    EXPECT_EQ(step, 1);
    EXPECT_EQ(defaultValue, 0);
    EXPECT_EQ(caps, VideoProcAmp_Flags_Manual);
    EXPECT_EQ(procAmp->GetRange(VideoProcAmp_Gain, &minimum, &maximum, &step, &defaultValue, &caps),
              E_PROP_ID_UNSUPPORTED);
    EXPECT_EQ(procAmp->GetRange(VideoProcAmp_Hue, nullptr, &maximum, &step, &defaultValue, &caps),
              E_POINTER);

    EXPECT_EQ(procAmp->Set(VideoProcAmp_Brightness, 200, 0), S_OK);
    EXPECT_EQ(procAmp->Set(VideoProcAmp_Brightness, 256, 0), E_INVALIDARG); // above the range
    EXPECT_EQ(procAmp->Set(VideoProcAmp_Sharpness, 1, 0), E_PROP_ID_UNSUPPORTED);
    CComPtr<IAMVideoProcAmp> other; // a second instance of the same filter
    ASSERT_EQ(Bind(kCaptureCategory, "TZR Video Capture", IID_IAMVideoProcAmp, other), S_OK);
    LONG value = 0, flags = -1;
    ASSERT_EQ(other->Get(VideoProcAmp_Brightness, &value, &flags), S_OK);
    EXPECT_EQ(value, 200);
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(machine.Capture().Find("TZR Video Capture")->procAmpSettings[0].value, 200);
    EXPECT_EQ(other->Get(VideoProcAmp_Brightness, nullptr, &flags), E_POINTER);
}

TEST_F(DshowSimTest, CrossbarRoutesAnInputToAnOutput) {
    InstallCard();
    CComPtr<IAMCrossbar> crossbar;
    ASSERT_EQ(Bind(kCrossbarCategory, "TZR Crossbar", IID_IAMCrossbar, crossbar), S_OK);
    LONG input = -5;
    ASSERT_EQ(crossbar->get_IsRoutedTo(0, &input), S_OK);
    EXPECT_EQ(input, 0);
    EXPECT_EQ(crossbar->Route(0, 1), S_OK);
    ASSERT_EQ(crossbar->get_IsRoutedTo(0, &input), S_OK);
    EXPECT_EQ(input, 1);
    EXPECT_EQ(crossbar->Route(0, 2), E_INVALIDARG); // two inputs
    EXPECT_EQ(crossbar->Route(1, 0), E_INVALIDARG); // one output
    EXPECT_EQ(crossbar->get_IsRoutedTo(1, &input), E_INVALIDARG);
    EXPECT_EQ(crossbar->get_IsRoutedTo(0, nullptr), E_POINTER);
    LONG outputs = 0, inputs = 0;
    ASSERT_EQ(crossbar->get_PinCounts(&outputs, &inputs), S_OK);
    EXPECT_EQ(outputs, 1);
    EXPECT_EQ(inputs, 2);
}

TEST_F(DshowSimTest, DecoderTakesOnlyAnAvailableStandard) {
    InstallCard();
    CComPtr<IAMAnalogVideoDecoder> decoder;
    ASSERT_EQ(Bind(kCaptureCategory, "TZR Video Capture", IID_IAMAnalogVideoDecoder, decoder),
              S_OK);
    LONG standards = 0;
    ASSERT_EQ(decoder->get_AvailableTVFormats(&standards), S_OK);
    EXPECT_EQ(standards, AnalogVideo_PAL_B | AnalogVideo_PAL_D | AnalogVideo_PAL_G |
                             AnalogVideo_PAL_I | AnalogVideo_NTSC_M);
    LONG standard = 0;
    ASSERT_EQ(decoder->get_TVFormat(&standard), S_OK);
    EXPECT_EQ(standard, AnalogVideo_PAL_B);
    EXPECT_EQ(decoder->put_TVFormat(AnalogVideo_NTSC_M), S_OK);
    EXPECT_EQ(decoder->put_TVFormat(AnalogVideo_PAL_H), E_INVALIDARG); // not available
    EXPECT_EQ(decoder->put_TVFormat(AnalogVideo_PAL_B | AnalogVideo_PAL_D), E_INVALIDARG);
    ASSERT_EQ(decoder->get_TVFormat(&standard), S_OK);
    EXPECT_EQ(standard, AnalogVideo_NTSC_M);
    EXPECT_EQ(decoder->get_TVFormat(nullptr), E_POINTER);
}

TEST_F(DshowSimTest, PrivatePropertySetGivesTheIdentityAndRecordsWritesOfProperty1) {
    sim::Machine& machine = InstallCard();
    CComPtr<IKsPropertySet> properties;
    ASSERT_EQ(Bind(kCaptureCategory, "TZR Video Capture", IID_IKsPropertySet, properties), S_OK);
    uint32_t value = 0;
    DWORD returned = 0;
    ASSERT_EQ(properties->Get(kPrivateSet, 0, nullptr, 0, &value, sizeof value, &returned), S_OK);
    EXPECT_EQ(value, 0x1234u);
    EXPECT_EQ(returned, sizeof value);
    uint32_t zero = 0, seven = 7;
    EXPECT_EQ(properties->Set(kPrivateSet, 1, nullptr, 0, &zero, sizeof zero), S_OK);
    EXPECT_EQ(properties->Set(kPrivateSet, 1, nullptr, 0, &seven, sizeof seven), S_OK);
    EXPECT_EQ(machine.Capture().Find("TZR Video Capture")->property1Writes,
              (std::vector<uint32_t>{0, 7}));

    EXPECT_EQ(properties->Set(kPrivateSet, 0, nullptr, 0, &zero, sizeof zero),
              E_PROP_ID_UNSUPPORTED); // the identity is read only
    EXPECT_EQ(properties->Get(kPrivateSet, 2, nullptr, 0, &value, sizeof value, &returned),
              E_PROP_ID_UNSUPPORTED);
    EXPECT_EQ(properties->Get(kCaptureCategory, 0, nullptr, 0, &value, sizeof value, &returned),
              E_PROP_SET_UNSUPPORTED);
    uint16_t small = 0;
    EXPECT_TRUE(FAILED(properties->Get(kPrivateSet, 0, nullptr, 0, &small, sizeof small, nullptr)));
    EXPECT_EQ(small, 0); // nothing written past the caller's buffer
    DWORD support = 0;
    ASSERT_EQ(properties->QuerySupported(kPrivateSet, 1, &support), S_OK);
    EXPECT_EQ(support, 3u); // get and set
    EXPECT_EQ(machine.Capture().Find("TZR Video Capture")->property1Writes.size(), 2u);
}

// Each call answers the result code the machine is told to fail it with.
TEST_F(DshowSimTest, EveryCallCanBeMadeToFail) {
    using Call = std::function<HRESULT()>;
    struct Case {
        const char* name;
        const char* target;
        CaptureCall call;
        Call run;
    };
    const std::string card = "TZR Video Capture";
    auto withFilter = [card](REFIID riid, std::function<HRESULT(IUnknown*)> use) -> Call {
        return [card, &riid, use] {
            CComPtr<IUnknown> object;
            HRESULT bound = Bind(kCaptureCategory, card, riid, object);
            return bound != S_OK ? bound : use(object.Get());
        };
    };
    auto onMoniker = [card](std::function<HRESULT(IMoniker*)> use) -> Call {
        return [card, use] {
            CComPtr<ICreateDevEnum> enumerator;
            CComPtr<IEnumMoniker> monikers;
            CComPtr<IMoniker> moniker;
            if (CreateDeviceEnumerator(enumerator) != S_OK ||
                enumerator->CreateClassEnumerator(kCaptureCategory, monikers.Receive(), 0) !=
                    S_OK ||
                monikers->Next(1, moniker.Receive(), nullptr) != S_OK) {
                return E_FAIL;
            }
            return use(moniker.Get());
        };
    };
    auto readBag = [onMoniker](LPCOLESTR name) {
        return onMoniker([name](IMoniker* moniker) {
            CComPtr<IPropertyBag> bag;
            HRESULT bound =
                moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.ReceiveVoid());
            if (bound != S_OK) {
                return bound;
            }
            VARIANT value;
            VariantInit(&value);
            HRESULT result = bag->Read(name, &value, nullptr);
            VariantClear(&value);
            return result;
        });
    };
    LONG l1 = 0, l2 = 0, l3 = 0, l4 = 0, l5 = 0;
    uint32_t word = 0;
    const Case cases[] = {
        {"CreateClassEnumerator", CaptureDevices::kCaptureCategory,
         CaptureCall::kCreateClassEnumerator,
         [] {
             CComPtr<ICreateDevEnum> enumerator;
             CComPtr<IEnumMoniker> monikers;
             HRESULT created = CreateDeviceEnumerator(enumerator);
             return created != S_OK ? created
                                    : enumerator->CreateClassEnumerator(kCaptureCategory,
                                                                        monikers.Receive(), 0);
         }},
        {"BindToStorage", card.c_str(), CaptureCall::kBindToStorage,
         readBag(OLESTR("FriendlyName"))},
        {"Read FriendlyName", card.c_str(), CaptureCall::kReadFriendlyName,
         readBag(OLESTR("FriendlyName"))},
        {"Read CLSID", card.c_str(), CaptureCall::kReadClsid, readBag(OLESTR("CLSID"))},
        {"BindToObject filter", card.c_str(), CaptureCall::kBindToFilter,
         onMoniker([](IMoniker* moniker) {
             CComPtr<IBaseFilter> filter;
             return moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, filter.ReceiveVoid());
         })},
        {"BindToObject property set", card.c_str(), CaptureCall::kBindToPropertySet,
         onMoniker([](IMoniker* moniker) {
             CComPtr<IKsPropertySet> set;
             return moniker->BindToObject(nullptr, nullptr, IID_IKsPropertySet, set.ReceiveVoid());
         })},
        {"QueryInterface crossbar", card.c_str(), CaptureCall::kQueryCrossbar,
         withFilter(IID_IAMCrossbar, [](IUnknown*) { return S_OK; })},
        {"QueryInterface proc-amp", card.c_str(), CaptureCall::kQueryProcAmp,
         withFilter(IID_IAMVideoProcAmp, [](IUnknown*) { return S_OK; })},
        {"QueryInterface decoder", card.c_str(), CaptureCall::kQueryDecoder,
         withFilter(IID_IAMAnalogVideoDecoder, [](IUnknown*) { return S_OK; })},
        {"GetRange", card.c_str(), CaptureCall::kProcAmpGetRange,
         withFilter(IID_IAMVideoProcAmp,
                    [&](IUnknown* o) {
                        return static_cast<IAMVideoProcAmp*>(o)->GetRange(0, &l1, &l2, &l3, &l4,
                                                                          &l5);
                    })},
        {"Get", card.c_str(), CaptureCall::kProcAmpGet,
         withFilter(
             IID_IAMVideoProcAmp,
             [&](IUnknown* o) { return static_cast<IAMVideoProcAmp*>(o)->Get(0, &l1, &l2); })},
        {"Set", card.c_str(), CaptureCall::kProcAmpSet,
         withFilter(IID_IAMVideoProcAmp,
                    [](IUnknown* o) { return static_cast<IAMVideoProcAmp*>(o)->Set(0, 1, 0); })},
        {"get_IsRoutedTo", card.c_str(), CaptureCall::kCrossbarIsRoutedTo,
         withFilter(
             IID_IAMCrossbar,
             [&](IUnknown* o) { return static_cast<IAMCrossbar*>(o)->get_IsRoutedTo(0, &l1); })},
        {"Route", card.c_str(), CaptureCall::kCrossbarRoute,
         withFilter(IID_IAMCrossbar,
                    [](IUnknown* o) { return static_cast<IAMCrossbar*>(o)->Route(0, 1); })},
        {"get_AvailableTVFormats", card.c_str(), CaptureCall::kDecoderAvailableFormats,
         withFilter(IID_IAMAnalogVideoDecoder,
                    [&](IUnknown* o) {
                        return static_cast<IAMAnalogVideoDecoder*>(o)->get_AvailableTVFormats(&l1);
                    })},
        {"get_TVFormat", card.c_str(), CaptureCall::kDecoderGetFormat,
         withFilter(IID_IAMAnalogVideoDecoder,
                    [&](IUnknown* o) {
                        return static_cast<IAMAnalogVideoDecoder*>(o)->get_TVFormat(&l1);
                    })},
        {"put_TVFormat", card.c_str(), CaptureCall::kDecoderPutFormat,
         withFilter(IID_IAMAnalogVideoDecoder,
                    [](IUnknown* o) {
                        return static_cast<IAMAnalogVideoDecoder*>(o)->put_TVFormat(
                            AnalogVideo_NTSC_M);
                    })},
        {"IKsPropertySet::Get", card.c_str(), CaptureCall::kPropertyGet,
         withFilter(IID_IKsPropertySet,
                    [&](IUnknown* o) {
                        return static_cast<IKsPropertySet*>(o)->Get(kPrivateSet, 0, nullptr, 0,
                                                                    &word, sizeof word, nullptr);
                    })},
        {"IKsPropertySet::Set", card.c_str(), CaptureCall::kPropertySet,
         withFilter(IID_IKsPropertySet,
                    [&](IUnknown* o) {
                        return static_cast<IKsPropertySet*>(o)->Set(kPrivateSet, 1, nullptr, 0,
                                                                    &word, sizeof word);
                    })},
    };
    for (const Case& c : cases) {
        InstallCard();
        EXPECT_EQ(c.run(), S_OK) << c.name << " works before the fault";
        sim::Machine& machine = InstallCard();
        machine.Capture().Fail(c.target, c.call, kFault);
        EXPECT_EQ(c.run(), kFault) << c.name;
        const CaptureFilter& filter = *machine.Capture().Find(card);
        EXPECT_EQ(filter.procAmpSettings.at(0).value, 128) << c.name << " changed the setting";
        EXPECT_EQ(filter.routing.at(0), 0) << c.name << " changed the route";
        EXPECT_EQ(filter.standard, AnalogVideo_PAL_B) << c.name << " changed the standard";
        EXPECT_TRUE(filter.property1Writes.empty()) << c.name << " recorded a write";
        EXPECT_EQ(machine.Capture().LiveObjects(), 0) << c.name << " left an object behind";
    }
}

TEST_F(DshowSimTest, AnInterfaceNotReleasedShowsInTheLiveCount) {
    sim::Machine& machine = InstallCard();
    EXPECT_EQ(machine.Capture().LiveObjects(), 0);
    IAMCrossbar* crossbar = nullptr;
    {
        CComPtr<IMoniker> moniker;
        ASSERT_EQ(FindMoniker(kCrossbarCategory, "TZR Crossbar", moniker), S_OK);
        ASSERT_EQ(moniker->BindToObject(nullptr, nullptr, IID_IAMCrossbar,
                                        reinterpret_cast<void**>(&crossbar)),
                  S_OK);
    }
    EXPECT_EQ(machine.Capture().LiveObjects(), 1); // the crossbar alone is still held
    crossbar->AddRef();
    EXPECT_EQ(crossbar->Release(), 1u);
    EXPECT_EQ(crossbar->Release(), 0u);
    EXPECT_EQ(machine.Capture().LiveObjects(), 0);
}

} // namespace
