// The container walk: children saved under numbered keys, found again by their stored class id.
#include <memory>

#include "foundation/reg_key.h"
#include "tests/objects/test_objects.h"
#include "tests/support/registry_probe.h"
#include "tests/support/system_test.h"

namespace {

class ChildListTest : public SystemTest {
protected:
    std::string CardKey() const { return ScratchKey() + "\\Card"; }

    // Tags of the children, with 'A' or 'B' for their class, in list order.
    static std::vector<std::string> Describe(CChildList& children) {
        std::vector<std::string> seen;
        CLockedList& list = children.List();
        for (ListNode* node = list.First(); node != nullptr; node = list.Next(nullptr)) {
            auto* child = reinterpret_cast<IUnknown*>(list.GetData(node));
            ITestDevice* device = nullptr;
            EXPECT_EQ(child->QueryInterface(IID_ITestDevice, reinterpret_cast<void**>(&device)),
                      S_OK);
            CLSID classId{};
            static_cast<IDisplayDevice*>(child)->GetClassID(&classId);
            LONG tag = 0;
            device->GetTag(&tag);
            device->Release();
            seen.push_back((IsEqualCLSID(classId, CLSID_TestDeviceA) ? "A" : "B") +
                           std::to_string(tag));
        }
        return seen;
    }

    static void AddNew(CChildList& children, IUnknown* child) { children.Add(child); }

    static bool KeyExists(const std::string& path) { return ::KeyExists(HKEY_CURRENT_USER, path); }
};

TEST_F(ChildListTest, SavedChildrenLoadBackByTheirClassIdsInListingOrder) {
    {
        CChildList children;
        AddNew(children, (new CTestDeviceB(5))->Unknown());
        AddNew(children, (new CTestDeviceA(6))->Unknown());
        AddNew(children, (new CTestDeviceB(7))->Unknown());
        children.Save(CardKey().c_str(), HKEY_CURRENT_USER, "%s\\Device%d");
        EXPECT_EQ(g_objectCount, 3);
    }
    EXPECT_EQ(g_objectCount, 0);

    CRegKey key;
    ASSERT_TRUE(key.Open((CardKey() + "\\Device1").c_str(), KEY_READ, HKEY_CURRENT_USER, 0));
    CLSID stored{};
    ASSERT_TRUE(key.ReadClassId(&stored));
    EXPECT_TRUE(IsEqualCLSID(stored, CLSID_TestDeviceA));
    char description[32] = {};
    key.ReadString("Description", description, sizeof description, "");
    EXPECT_STREQ(description, "Kind A");

    CChildList loaded;
    loaded.Load(CardKey().c_str(), HKEY_CURRENT_USER, CreateTestDevice);
    EXPECT_EQ(Describe(loaded), (std::vector<std::string>{"B5", "A6", "B7"}));
    EXPECT_EQ(g_objectCount, 3);
}

TEST_F(ChildListTest, LoadSkipsKeysWithoutAHeldClassAndTakesAnyKeyNameThatHasOne) {
    {
        CRegKey key;
        ASSERT_TRUE(
            key.Open((CardKey() + "\\Device0").c_str(), KEY_ALL_ACCESS, HKEY_CURRENT_USER, 1));
        key.WriteNumber("Tag", 1); // no class id
        ASSERT_TRUE(
            key.Open((CardKey() + "\\Device1").c_str(), KEY_ALL_ACCESS, HKEY_CURRENT_USER, 1));
        key.WriteClassId(CLSID_Scheme); // a class the container does not hold
        ASSERT_TRUE(
            key.Open((CardKey() + "\\Device2").c_str(), KEY_ALL_ACCESS, HKEY_CURRENT_USER, 1));
        key.WriteString("CLSID", "not a class id");
        ASSERT_TRUE(
            key.Open((CardKey() + "\\Anything").c_str(), KEY_ALL_ACCESS, HKEY_CURRENT_USER, 1));
        key.WriteClassId(CLSID_TestDeviceB);
        key.WriteNumber("Tag", 9);
    }
    CChildList loaded;
    AddNew(loaded, (new CTestDeviceA(1))->Unknown()); // replaced by the load
    loaded.Load(CardKey().c_str(), HKEY_CURRENT_USER, CreateTestDevice);
    EXPECT_EQ(Describe(loaded), std::vector<std::string>{"B9"});
    EXPECT_EQ(CTestDeviceA::Live(), 0);

    loaded.Load(CardKey().c_str(), nullptr, CreateTestDevice);
    EXPECT_EQ(loaded.List().GetCount(), 0);
    loaded.Load((CardKey() + "\\Missing").c_str(), HKEY_CURRENT_USER, CreateTestDevice);
    EXPECT_EQ(loaded.List().GetCount(), 0);
}

TEST_F(ChildListTest, SavingFewerChildrenRemovesTheKeysOfTheOnesGone) {
    CChildList children;
    AddNew(children, (new CTestDeviceA(1))->Unknown());
    AddNew(children, (new CTestDeviceA(2))->Unknown());
    AddNew(children, (new CTestDeviceA(3))->Unknown());
    children.Save(CardKey().c_str(), HKEY_CURRENT_USER, "%s\\CARD%d");
    ASSERT_TRUE(KeyExists(CardKey() + "\\CARD2"));

    CChildList fewer;
    AddNew(fewer, (new CTestDeviceB(4))->Unknown());
    fewer.Save(CardKey().c_str(), HKEY_CURRENT_USER, "%s\\CARD%d");
    EXPECT_FALSE(KeyExists(CardKey() + "\\CARD1"));
    EXPECT_FALSE(KeyExists(CardKey() + "\\CARD2"));

    CChildList loaded;
    loaded.Load(CardKey().c_str(), HKEY_CURRENT_USER, CreateTestDevice);
    EXPECT_EQ(Describe(loaded), std::vector<std::string>{"B4"});
}

TEST_F(ChildListTest, ApplyVisitsChildrenInOrderAndReleaseAllEmptiesTheList) {
    CChildList children;
    IUnknown* twice = (new CTestDeviceB(2))->Unknown();
    AddNew(children, (new CTestDeviceA(1))->Unknown());
    AddNew(children, twice);
    AddNew(children, twice); // the same child twice holds two references
    AppliedLog().clear();
    children.Apply();
    EXPECT_EQ(AppliedLog(), (std::vector<std::string>{"A1", "B2", "B2"}));
    EXPECT_EQ(g_objectCount, 3);
    children.ReleaseAll();
    EXPECT_EQ(children.List().GetCount(), 0);
    EXPECT_EQ(g_objectCount, 0);
}

} // namespace
