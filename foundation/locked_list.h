// A doubly linked list of pointer-sized data words with one shared cursor, every structural
// operation guarded by a mutex of the list's own. The list never owns what its words point to.
#pragma once

#include "platform/win32.h"

struct ListNode {
    DWORD_PTR data;
    ListNode* next;
    ListNode* previous;
};

class CLockedList {
public:
    CLockedList();
    // Frees every node (not what the words point to) and closes the mutex.
    virtual ~CLockedList();
    CLockedList(const CLockedList&) = delete;
    CLockedList& operator=(const CLockedList&) = delete;

    // The head; the cursor becomes the head.
    virtual ListNode* First();
    // The cursor, read without the lock.
    virtual ListNode* Current();
    // The tail; the cursor becomes the tail.
    virtual ListNode* Last();
    // The cursor moves to node's neighbour, or with a null node to the cursor's neighbour;
    // the new cursor is returned.
    virtual ListNode* Next(ListNode* node);
    virtual ListNode* Prev(ListNode* node);
    // Return the head (tail) afterwards; when no node can be allocated the list is unchanged.
    virtual ListNode* AddHead(DWORD_PTR data);
    virtual ListNode* AddTail(DWORD_PTR data);
    // Return the head (tail) afterwards.
    virtual ListNode* RemoveHead();
    virtual ListNode* RemoveTail();
    // The word of node, or of the cursor when node is null, or 0.
    virtual DWORD_PTR GetData(ListNode* node);
    // Unlinks and frees node. A node that is not in this list is left alone.
    virtual void Remove(ListNode* node);
    // Removes every node holding the word.
    virtual void RemoveData(DWORD_PTR data);
    // The number of nodes, read without the lock.
    virtual LONG GetCount();
    // The number of nodes holding the word.
    virtual LONG CountData(DWORD_PTR data);

private:
    class Guard;

    ListNode* head_;
    ListNode* tail_;
    ListNode* cursor_;
    LONG count_;
    HANDLE lock_;
};
