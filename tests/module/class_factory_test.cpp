#include "module/class_factory.h"

#include <gtest/gtest.h>

#include "include/tzrapi.h"
#include "include/zvids.h"
#include "module/class_object.h"
#include "tests/module/test_object.h"
#include "tests/support/slot_call.h"
#include "tests/support/system_test.h"

namespace {

const ClassEntry kTestTable[] = {
    {&CLSID_TestThing, "Test Thing", "Thing", &CreateObject<CTestThing>},
    {&CLSID_TestUnbuilt, "Test Unbuilt", "Unbuilt", nullptr},
};

class ClassFactoryTest : public SystemTest {
protected:
    void SetUp() override {
        SystemTest::SetUp();
        CTestThing::s_constructed = 0;
        CTestThing::s_destroyed = 0;
        CTestThing::s_failAllocation = false;
    }
    void TearDown() override {
        CTestThing::s_failAllocation = false;
        SystemTest::TearDown();
    }

    IClassFactory* TestFactory() {
        void* factory = nullptr;
        EXPECT_EQ(GetClassObject(kTestTable, CLSID_TestThing, IID_IClassFactory, &factory), S_OK);
        return static_cast<IClassFactory*>(factory);
    }
};

TEST_F(ClassFactoryTest, SlotsInTheirOrder) {
    void* factory = TestFactory();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(g_objectCount, 1);

    // Slot 0: QueryInterface answers IUnknown with itself; a miss leaves the out pointer alone.
    void* unknown = nullptr;
    EXPECT_EQ(CallSlot(factory, 0, &IID_IUnknown, &unknown), S_OK);
    EXPECT_EQ(unknown, factory);
    EXPECT_EQ(g_objectCount, 2);
    void* untouched = &unknown;
    void* missed = untouched;
    EXPECT_EQ(CallSlot(factory, 0, &IID_ITestThing, &missed), E_NOINTERFACE);
    EXPECT_EQ(missed, untouched);
    EXPECT_EQ(g_objectCount, 2);

    // Slots 1 and 2: AddRef and Release give the new count and move the module's count.
    EXPECT_EQ(CallSlot<ULONG>(factory, 1), 3u);
    EXPECT_EQ(g_objectCount, 3);
    EXPECT_EQ(CallSlot<ULONG>(factory, 2), 2u);
    EXPECT_EQ(CallSlot<ULONG>(factory, 2), 1u);
    EXPECT_EQ(g_objectCount, 1);

    // Slot 3: CreateInstance makes an object whose first reference is the caller's.
    void* thing = nullptr;
    EXPECT_EQ(CallSlot(factory, 3, static_cast<IUnknown*>(nullptr), &IID_ITestThing, &thing), S_OK);
    ASSERT_NE(thing, nullptr);
    EXPECT_EQ(static_cast<ITestThing*>(thing)->References(), 1);
    EXPECT_EQ(g_objectCount, 2);

    // Slot 4: LockServer succeeds and leaves every count alone.
    EXPECT_EQ(CallSlot(factory, 4, BOOL{TRUE}), S_OK);
    EXPECT_EQ(CallSlot(factory, 4, BOOL{FALSE}), S_OK);
    EXPECT_EQ(g_objectCount, 2);

    EXPECT_EQ(static_cast<ITestThing*>(thing)->Release(), 0u);
    EXPECT_EQ(CTestThing::s_destroyed, 1);
    // The last Release frees the factory (a leak or a double free shows under the sanitizers).
    EXPECT_EQ(CallSlot<ULONG>(factory, 2), 0u);
    EXPECT_EQ(g_objectCount, 0);
}

TEST_F(ClassFactoryTest, CreateInstanceRefusals) {
    IClassFactory* factory = TestFactory();
    ASSERT_NE(factory, nullptr);

    // Aggregation: refused before any object is made; the out pointer is not touched.
    void* untouched = &factory;
    void* object = untouched;
    EXPECT_EQ(factory->CreateInstance(factory, IID_ITestThing, &object), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(object, untouched);
    EXPECT_EQ(CTestThing::s_constructed, 0);

    // The new object lacks the interface: it is destroyed again, nothing stays counted.
    object = untouched;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IDisplayPersist, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(CTestThing::s_constructed, 1);
    EXPECT_EQ(CTestThing::s_destroyed, 1);
    EXPECT_EQ(g_objectCount, 1);

    // Nowhere to put it: refused before any object is made; the factory's own QueryInterface
    // refuses a null out pointer too.
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_ITestThing, nullptr), E_POINTER);
    EXPECT_EQ(factory->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    EXPECT_EQ(CTestThing::s_constructed, 1);
    EXPECT_EQ(g_objectCount, 1);

    // No memory for the object.
    CTestThing::s_failAllocation = true;
    object = untouched;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_ITestThing, &object), E_OUTOFMEMORY);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(CTestThing::s_constructed, 1);
    EXPECT_EQ(g_objectCount, 1);

    EXPECT_EQ(factory->Release(), 0u);
}

TEST_F(ClassFactoryTest, ObjectOutlivesItsFactory) {
    IClassFactory* factory = TestFactory();
    ASSERT_NE(factory, nullptr);
    IUnknown* object = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&object)),
              S_OK);
    EXPECT_EQ(factory->Release(), 0u);
    EXPECT_EQ(g_objectCount, 1);
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    EXPECT_EQ(CTestThing::s_destroyed, 0);
    EXPECT_EQ(object->Release(), 0u);
    EXPECT_EQ(CTestThing::s_destroyed, 1);
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST_F(ClassFactoryTest, ClassObjectLookUp) {
    struct Case {
        const char* what;
        const CLSID* classId;
        const IID* interfaceId;
        HRESULT result;
    };
    const Case cases[] = {
        {"factory as IUnknown", &CLSID_TestThing, &IID_IUnknown, S_OK},
        {"factory as IClassFactory", &CLSID_TestThing, &IID_IClassFactory, S_OK},
        {"factory lacks the interface", &CLSID_TestThing, &IID_IDisplayPersist, E_INVALIDARG},
        {"class without a creator", &CLSID_TestUnbuilt, &IID_IClassFactory,
         CLASS_E_CLASSNOTAVAILABLE},
        {"class not in the table", &CLSID_Card, &IID_IClassFactory, CLASS_E_CLASSNOTAVAILABLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        void* object = &object;
        EXPECT_EQ(GetClassObject(kTestTable, *c.classId, *c.interfaceId, &object), c.result);
        if (c.result != S_OK) {
            EXPECT_EQ(object, nullptr);
            EXPECT_EQ(g_objectCount, 0);
            continue;
        }
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(g_objectCount, 1);
        IClassFactory* factory = nullptr;
        ASSERT_EQ(static_cast<IUnknown*>(object)->QueryInterface(
                      IID_IClassFactory, reinterpret_cast<void**>(&factory)),
                  S_OK);
        EXPECT_EQ(static_cast<void*>(factory), object);
        EXPECT_EQ(factory->Release(), 1u);
        EXPECT_EQ(static_cast<IUnknown*>(object)->Release(), 0u);
    }
    EXPECT_EQ(GetClassObject(kTestTable, CLSID_TestThing, IID_IClassFactory, nullptr), E_POINTER);
    EXPECT_EQ(g_objectCount, 0);
    EXPECT_EQ(CTestThing::s_constructed, 0);
}

TEST_F(ClassFactoryTest, UnloadOnlyWithoutReferences) {
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
    IClassFactory* factory = TestFactory();
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    // A server lock does not keep the module: only references do.
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    factory->Release();
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
}

TEST_F(ClassFactoryTest, ModuleServesItsClasses) {
    const CLSID* served[] = {&CLSID_MonitorDevice, &CLSID_TvOutDevice, &CLSID_VideoInDevice,
                             &CLSID_Card, &CLSID_Scheme};
    std::span<const ClassEntry> table = CreatableClasses();
    ASSERT_EQ(table.size(), std::size(served));
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(IsEqualCLSID(*table[i].classId, *served[i]));
        void* object = &object;
        HRESULT result = DllGetClassObject(*served[i], IID_IClassFactory, &object);
        if (table[i].create == nullptr) {
            // The object class is not part of the module yet.
            EXPECT_EQ(result, CLASS_E_CLASSNOTAVAILABLE);
            EXPECT_EQ(object, nullptr);
            continue;
        }
        ASSERT_EQ(result, S_OK);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(static_cast<IClassFactory*>(object)->Release(), 0u);
    }
    // Flat panels are made only by cards.
    void* object = &object;
    EXPECT_EQ(DllGetClassObject(CLSID_FlatPanelDevice, IID_IClassFactory, &object),
              CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(g_objectCount, 0);
}

} // namespace
