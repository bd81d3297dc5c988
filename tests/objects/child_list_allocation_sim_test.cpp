// A child whose list node cannot be allocated is not kept: the list holds no reference to it, a
// child made by a Load is destroyed again, and nothing of it is loaded.
#include "tests/objects/test_objects.h"
#include "tests/support/failing_allocations.h"
#include "tests/support/system_test.h"

namespace {

using ChildListAllocationTest = SystemTest;

TEST_F(ChildListAllocationTest, ChildWithoutANodeIsNotHeld) {
    std::string cardKey = ScratchKey() + "\\Card";
    {
        CChildList children;
        children.Add((new CTestDeviceA(1))->Unknown());
        children.Save(cardKey.c_str(), HKEY_CURRENT_USER, "%s\\Device%d");
    }
    auto* kept = new CTestDeviceB(2);
    kept->AddRef();
    CChildList children;
    {
        FailingAllocations failing;
        EXPECT_FALSE(children.Add(kept->Unknown()));
    }
    {
        FailingAllocations failing(1); // the lister keeps the one name; its child gets no node
        children.Load(cardKey.c_str(), HKEY_CURRENT_USER, CreateTestDevice);
    }
    EXPECT_EQ(children.List().GetCount(), 0);
    EXPECT_EQ(CTestDeviceA::Live(), 0);
    EXPECT_EQ(g_objectCount, 1); // the caller's own reference on kept
    kept->Release();
}

} // namespace
