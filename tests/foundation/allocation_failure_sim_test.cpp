// Allocation failure of list nodes (host only: see tests/support/failing_allocations.h).
#include <string>
#include <vector>

#include "foundation/key_lister.h"
#include "foundation/locked_list.h"
#include "tests/support/failing_allocations.h"
#include "tests/support/system_test.h"

namespace {

std::vector<DWORD_PTR> Words(CLockedList& list) {
    std::vector<DWORD_PTR> words;
    for (ListNode* node = list.First(); node != nullptr; node = list.Next(nullptr)) {
        words.push_back(node->data);
    }
    return words;
}

TEST(AllocationFailureTest, FailedNodeAllocationLeavesTheListUnchanged) {
    CLockedList list;
    {
        FailingAllocations failing;
        EXPECT_EQ(list.AddHead(1), nullptr);
        EXPECT_EQ(list.AddTail(2), nullptr);
    }
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_EQ(list.Last(), nullptr);

    ListNode* head = list.AddHead(3);
    ListNode* tail = list.AddTail(4);
    ASSERT_NE(head, nullptr);
    ASSERT_NE(tail, nullptr);
    {
        FailingAllocations failing;
        EXPECT_EQ(list.AddHead(5), head);
        EXPECT_EQ(list.AddTail(6), tail);
    }
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(Words(list), (std::vector<DWORD_PTR>{3, 4}));
    EXPECT_EQ(list.Last(), tail);
    EXPECT_EQ(tail->previous, head);
}

// A name whose node cannot be allocated is dropped, and its text is freed (the leak check of
// the sanitizer build would see it otherwise).
using AllocationFailureSystemTest = SystemTest;

TEST_F(AllocationFailureSystemTest, KeyListerDropsNamesItCannotKeep) {
    std::string path = WriteScratchFile("sections.ini", "[One]\n[Two]\n");
    CKeyLister lister;
    {
        FailingAllocations failing;
        EXPECT_EQ(lister.List(path.c_str()), 1);
    }
    EXPECT_EQ(lister.First(), nullptr);
    EXPECT_EQ(lister.List(nullptr), 1);
    ASSERT_NE(lister.First(), nullptr);
    EXPECT_STREQ(lister.First(), "One");
}

} // namespace
