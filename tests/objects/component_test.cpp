// The shared object frame: interface layout, QueryInterface, reference counting and slot order.
#include "tests/objects/test_objects.h"
#include "tests/support/slot_call.h"
#include "tests/support/system_test.h"

namespace {

class ComponentTest : public SystemTest {};

TEST_F(ComponentTest, InterfacePointersAreTheFirstThreeWordsInContractOrder) {
    auto* device = new CTestDeviceA(7);
    IUnknown* primary = nullptr;
    ASSERT_EQ(device->Unknown()->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&primary)),
              S_OK);
    void** words = reinterpret_cast<void**>(primary);

    struct Case {
        const IID* iid;
        void* expected;
    } cases[] = {{&IID_IUnknown, &words[0]},
                 {&IID_IDisplayDevice, &words[0]},
                 {&IID_IDisplayPersist, &words[1]},
                 {&IID_ITestDevice, &words[2]}};
    for (const Case& c : cases) {
        for (void* from : {static_cast<void*>(&words[0]), static_cast<void*>(&words[1]),
                           static_cast<void*>(&words[2])}) {
            void* out = nullptr;
            EXPECT_EQ(static_cast<IUnknown*>(from)->QueryInterface(*c.iid, &out), S_OK);
            EXPECT_EQ(out, c.expected);
            static_cast<IUnknown*>(out)->Release();
        }
    }
    EXPECT_EQ(primary->Release(), 0u);
}

TEST_F(ComponentTest, QueryInterfaceMissLeavesNullAndAddsNoReference) {
    auto* device = new CTestDeviceA;
    device->AddRef();
    for (const IID* iid : {&IID_IDisplayNode, &IID_IMonitorDevice, &IID_IClassFactory}) {
        void* out = reinterpret_cast<void*>(1);
        EXPECT_EQ(device->Unknown()->QueryInterface(*iid, &out), E_NOINTERFACE);
        EXPECT_EQ(out, nullptr);
    }
    EXPECT_EQ(g_objectCount, 1);
    device->Release();
}

TEST_F(ComponentTest, CountsMoveTogetherAndTheLastReleaseThroughAnyPointerDestroys) {
    auto* device = new CTestDeviceB;
    EXPECT_EQ(CTestDeviceB::Live(), 1);
    IDisplayPersist* persist = nullptr;
    ASSERT_EQ(
        device->Unknown()->QueryInterface(IID_IDisplayPersist, reinterpret_cast<void**>(&persist)),
        S_OK);
    EXPECT_EQ(g_objectCount, 1);
    EXPECT_EQ(static_cast<ITestDevice*>(device)->AddRef(), 2u);
    EXPECT_EQ(g_objectCount, 2);
    EXPECT_EQ(device->Unknown()->Release(), 1u);
    EXPECT_EQ(g_objectCount, 1);
    EXPECT_EQ(persist->Release(), 0u);
    EXPECT_EQ(g_objectCount, 0);
    EXPECT_EQ(CTestDeviceB::Live(), 0);
}

TEST_F(ComponentTest, SlotsAreCalledByNumber) {
    auto* device = new CTestDeviceA(42);
    IDisplayDevice* primary = device;
    EXPECT_EQ(CallSlot<ULONG>(primary, 1), 1u); // AddRef

    CLSID classId{};
    EXPECT_EQ(CallSlot<HRESULT>(primary, 3, &classId), S_OK); // GetClassID
    EXPECT_TRUE(IsEqualCLSID(classId, CLSID_TestDeviceA));
    IDisplayDevice* clone = nullptr;
    EXPECT_EQ(CallSlot<HRESULT>(primary, 4, &clone), S_OK); // Clone
    ASSERT_NE(clone, nullptr);
    // The deleting destructor is slot 5 alone: a class's next primary slot is 6.
    EXPECT_EQ(CallSlot<HRESULT>(primary, 6), 0x7E57);

    IDisplayPersist* persist = device;
    DWORD reason = 99;
    EXPECT_EQ(CallSlot<HRESULT>(persist, 3, DWORD{0}, &reason), S_OK); // Verify
    EXPECT_EQ(reason, 0u);
    AppliedLog().clear();
    EXPECT_EQ(CallSlot<HRESULT>(persist, 6, DWORD{0}), S_OK); // Apply
    EXPECT_EQ(AppliedLog(), std::vector<std::string>{"A42"});
    LPSTR path = nullptr;
    EXPECT_EQ(CallSlot<HRESULT>(persist, 8, &path), S_OK); // GetPath
    EXPECT_STREQ(path, "");

    LONG tag = 0;
    EXPECT_EQ(CallSlot<HRESULT>(static_cast<ITestDevice*>(device), 3, &tag), S_OK);
    EXPECT_EQ(tag, 42);

    EXPECT_EQ(CallSlot<ULONG>(clone, 2), 0u);   // Release
    EXPECT_EQ(CallSlot<ULONG>(primary, 2), 0u); // Release
}

TEST_F(ComponentTest, StoredPathFollowsSaveAndRefusesWhatTheFieldCannotHold) {
    auto* device = new CTestDeviceA(1);
    device->AddRef();
    std::string path = ScratchKey() + "\\Dev";
    ASSERT_EQ(device->Save(path.c_str(), HKEY_CURRENT_USER), S_OK);
    LPSTR stored = nullptr;
    device->GetPath(&stored);
    EXPECT_EQ(std::string(stored), path);

    std::string longPath = ScratchKey() + "\\" + std::string(300, 'x');
    EXPECT_EQ(device->Save(longPath.c_str(), HKEY_CURRENT_USER), E_UNEXPECTED);
    device->GetPath(&stored);
    EXPECT_EQ(std::string(stored), path);
    device->Release();
}

} // namespace
