#include "foundation/locked_list.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// The words of the list from head to tail through First and Next(null), and from tail to head
// through Last and Prev(null).
std::vector<DWORD_PTR> Forward(CLockedList& list) {
    std::vector<DWORD_PTR> words;
    for (ListNode* node = list.First(); node != nullptr; node = list.Next(nullptr)) {
        words.push_back(list.GetData(nullptr));
    }
    return words;
}

std::vector<DWORD_PTR> Backward(CLockedList& list) {
    std::vector<DWORD_PTR> words;
    for (ListNode* node = list.Last(); node != nullptr; node = list.Prev(nullptr)) {
        words.push_back(node->data);
    }
    return words;
}

// Pointer-sized words: real addresses, so a word cut to 32 bits would show on the host.
int objects[3];
const DWORD_PTR a = reinterpret_cast<DWORD_PTR>(&objects[0]);
const DWORD_PTR b = reinterpret_cast<DWORD_PTR>(&objects[1]);
const DWORD_PTR c = reinterpret_cast<DWORD_PTR>(&objects[2]);

static_assert(sizeof(DWORD_PTR) == sizeof(void*));

TEST(LockedListTest, EmptyListAnswersNullAndZero) {
    CLockedList list;
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_EQ(list.Last(), nullptr);
    EXPECT_EQ(list.Next(nullptr), nullptr);
    EXPECT_EQ(list.Prev(nullptr), nullptr);
    EXPECT_EQ(list.Current(), nullptr);
    EXPECT_EQ(list.GetData(nullptr), 0u);
    EXPECT_EQ(list.RemoveHead(), nullptr);
    EXPECT_EQ(list.RemoveTail(), nullptr);
    EXPECT_EQ(list.CountData(a), 0);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(LockedListTest, AddsAtBothEndsAndWalksBothWays) {
    CLockedList list;
    ListNode* first = list.AddTail(a);
    ASSERT_NE(first, nullptr);
    // A node added to an empty list is head and tail at once.
    EXPECT_EQ(list.First(), first);
    EXPECT_EQ(list.Last(), first);
    EXPECT_EQ(first->next, nullptr);
    EXPECT_EQ(first->previous, nullptr);

    ListNode* tail = list.AddTail(b);
    EXPECT_EQ(tail->data, b);
    ListNode* head = list.AddHead(c);
    EXPECT_EQ(head->data, c);
    EXPECT_EQ(head->previous, nullptr);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(Forward(list), (std::vector<DWORD_PTR>{c, a, b}));
    EXPECT_EQ(Backward(list), (std::vector<DWORD_PTR>{b, a, c}));

    // A walk that ran off the end stays there; a given node moves the cursor from it.
    EXPECT_EQ(list.Current(), nullptr);
    EXPECT_EQ(list.Next(nullptr), nullptr);
    EXPECT_EQ(list.Next(head), first);
    EXPECT_EQ(list.Current(), first);
    EXPECT_EQ(list.GetData(nullptr), a);
    EXPECT_EQ(list.GetData(tail), b);
    EXPECT_EQ(list.Prev(first), head);
    EXPECT_EQ(list.Prev(nullptr), nullptr);

    CLockedList other;
    ListNode* only = other.AddHead(a);
    EXPECT_EQ(other.First(), only);
    EXPECT_EQ(other.Last(), only);
}

TEST(LockedListTest, RemovalsRelinkTheNeighbours) {
    CLockedList list;
    ListNode* n1 = list.AddTail(1);
    ListNode* n2 = list.AddTail(2);
    list.AddTail(3);
    list.AddTail(4);
    list.Remove(n2);
    EXPECT_EQ(n1->next->data, 3u);
    EXPECT_EQ(Forward(list), (std::vector<DWORD_PTR>{1, 3, 4}));
    EXPECT_EQ(Backward(list), (std::vector<DWORD_PTR>{4, 3, 1}));

    ListNode* head = list.RemoveHead();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->data, 3u);
    EXPECT_EQ(head->previous, nullptr);
    ListNode* tail = list.RemoveTail();
    EXPECT_EQ(tail, head);
    EXPECT_EQ(tail->next, nullptr);
    EXPECT_EQ(list.GetCount(), 1);

    EXPECT_EQ(list.RemoveHead(), nullptr);
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_EQ(list.Last(), nullptr);
    EXPECT_EQ(list.GetCount(), 0);
    // The emptied list takes nodes again.
    list.AddHead(5);
    EXPECT_EQ(Forward(list), (std::vector<DWORD_PTR>{5}));
}

TEST(LockedListTest, RemoveDataTakesEveryNodeWithTheWord) {
    CLockedList list;
    list.AddTail(a);
    list.AddTail(b);
    list.AddTail(a);
    EXPECT_EQ(list.CountData(a), 2);
    EXPECT_EQ(list.CountData(b), 1);
    list.RemoveData(a);
    EXPECT_EQ(list.CountData(a), 0);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(Forward(list), (std::vector<DWORD_PTR>{b}));
    EXPECT_EQ(Backward(list), (std::vector<DWORD_PTR>{b}));
    list.RemoveData(c); // absent: nothing changes
    EXPECT_EQ(list.GetCount(), 1);
}

TEST(LockedListTest, RemovingTheCursorNodeEndsTheWalk) {
    CLockedList list;
    list.AddTail(a);
    list.AddTail(b);
    ListNode* head = list.First();
    list.Remove(head);
    EXPECT_EQ(list.Current(), nullptr);
    EXPECT_EQ(list.Next(nullptr), nullptr);
    EXPECT_EQ(list.GetData(nullptr), 0u);
    EXPECT_EQ(list.GetCount(), 1);
    // Removing another node keeps the cursor.
    list.AddTail(c);
    ListNode* last = list.Last();
    list.RemoveHead();
    EXPECT_EQ(list.Current(), last);
}

TEST(LockedListTest, RemoveLeavesNodesOfOtherListsAlone) {
    CLockedList list;
    CLockedList other;
    list.AddTail(a);
    ListNode* foreign = other.AddTail(b);
    other.AddTail(c);
    list.Remove(foreign);
    list.Remove(nullptr);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(Forward(list), (std::vector<DWORD_PTR>{a}));
    EXPECT_EQ(other.GetCount(), 2);
    EXPECT_EQ(Forward(other), (std::vector<DWORD_PTR>{b, c}));
}

// The removals that take nodes of their own go through the virtual Remove.
class CountingList : public CLockedList {
public:
    void Remove(ListNode* node) override {
        ++removes;
        CLockedList::Remove(node);
    }
    int removes = 0;
};

TEST(LockedListTest, RemovalsCallTheOverridableRemove) {
    CountingList list;
    for (DWORD_PTR word : {a, b, a, c}) {
        list.AddTail(word);
    }
    list.RemoveHead();
    EXPECT_EQ(list.removes, 1);
    list.RemoveTail();
    EXPECT_EQ(list.removes, 2);
    list.AddTail(b);
    list.RemoveData(b);
    EXPECT_EQ(list.removes, 4);
    EXPECT_EQ(Forward(list), (std::vector<DWORD_PTR>{a}));
}

// Threads adding and removing on one list: the mutex keeps the links whole.
TEST(LockedListTest, ConcurrentAddsAndRemovalsKeepTheListWhole) {
    CLockedList list;
    constexpr int kThreads = 4;
    constexpr int kRounds = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&list, t] {
            DWORD_PTR mine = static_cast<DWORD_PTR>(t + 1);
            for (int i = 0; i < kRounds; ++i) {
                list.AddTail(mine);
                list.AddHead(mine);
                if (i % 2 == 0) {
                    list.RemoveData(mine);
                } else {
                    list.RemoveHead();
                }
                list.CountData(mine);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::vector<DWORD_PTR> forward = Forward(list);
    std::vector<DWORD_PTR> backward = Backward(list);
    EXPECT_EQ(static_cast<LONG>(forward.size()), list.GetCount());
    EXPECT_EQ(std::vector<DWORD_PTR>(forward.rbegin(), forward.rend()), backward);
    LONG total = 0;
    for (int t = 0; t < kThreads; ++t) {
        total += list.CountData(static_cast<DWORD_PTR>(t + 1));
    }
    EXPECT_EQ(total, list.GetCount());
}

} // namespace
