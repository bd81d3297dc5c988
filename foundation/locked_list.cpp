#include "foundation/locked_list.h"

#include <new>

// Holds the list's mutex for one operation. The mutex is re-entrant for its owner, so an
// operation may call another one while it holds it.
class CLockedList::Guard {
public:
    explicit Guard(HANDLE lock) : lock_(lock) { WaitForSingleObject(lock_, INFINITE); }
    ~Guard() { ReleaseMutex(lock_); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    HANDLE lock_;
};

CLockedList::CLockedList()
    : head_(nullptr), tail_(nullptr), cursor_(nullptr), count_(0),
      lock_(CreateMutexA(nullptr, FALSE, nullptr)) {}

CLockedList::~CLockedList() {
    while (RemoveTail() != nullptr) {
    }
    if (lock_ != nullptr) {
        CloseHandle(lock_);
    }
}

ListNode* CLockedList::First() {
    Guard guard(lock_);
    cursor_ = head_;
    return cursor_;
}

ListNode* CLockedList::Current() {
    return cursor_;
}

ListNode* CLockedList::Last() {
    Guard guard(lock_);
    cursor_ = tail_;
    return cursor_;
}

ListNode* CLockedList::Next(ListNode* node) {
    Guard guard(lock_);
    if (node != nullptr) {
        cursor_ = node->next;
    } else if (cursor_ != nullptr) {
        cursor_ = cursor_->next;
    }
    return cursor_;
}

ListNode* CLockedList::Prev(ListNode* node) {
    Guard guard(lock_);
    if (node != nullptr) {
        cursor_ = node->previous;
    } else if (cursor_ != nullptr) {
        cursor_ = cursor_->previous;
    }
    return cursor_;
}

ListNode* CLockedList::AddHead(DWORD_PTR data) {
    Guard guard(lock_);
    ListNode* node = new (std::nothrow) ListNode{data, head_, nullptr};
    if (node == nullptr) {
        return head_;
    }
    if (head_ != nullptr) {
        head_->previous = node;
    }
    head_ = node;
    if (tail_ == nullptr) {
        tail_ = node;
    }
    ++count_;
    return head_;
}

ListNode* CLockedList::AddTail(DWORD_PTR data) {
    Guard guard(lock_);
    ListNode* node = new (std::nothrow) ListNode{data, nullptr, tail_};
    if (node == nullptr) {
        return tail_;
    }
    if (tail_ != nullptr) {
        tail_->next = node;
    }
    tail_ = node;
    if (head_ == nullptr) {
        head_ = node;
    }
    ++count_;
    return tail_;
}

ListNode* CLockedList::RemoveHead() {
    Guard guard(lock_);
    if (head_ != nullptr) {
        Remove(head_);
    }
    return head_;
}

ListNode* CLockedList::RemoveTail() {
    Guard guard(lock_);
    if (tail_ != nullptr) {
        Remove(tail_);
    }
    return tail_;
}

DWORD_PTR CLockedList::GetData(ListNode* node) {
    Guard guard(lock_);
    if (node == nullptr) {
        node = cursor_;
    }
    return node != nullptr ? node->data : 0;
}

void CLockedList::Remove(ListNode* node) {
    if (node == nullptr) {
        return;
    }
    Guard guard(lock_);
    // Only a node of this list is unlinked: one that belongs to another list or was freed
    // already is not touched (its address is compared, never read).
    bool member = node == head_ || node == tail_;
    for (ListNode* walk = head_; !member && walk != nullptr; walk = walk->next) {
        member = walk == node;
    }
    if (!member) {
        return;
    }
    if (node->previous != nullptr) {
        node->previous->next = node->next;
    }
    if (node->next != nullptr) {
        node->next->previous = node->previous;
    }
    if (node == head_) {
        head_ = node->next;
    }
    if (node == tail_) {
        tail_ = node->previous;
    }
    if (node == cursor_) {
        cursor_ = nullptr;
    }
    delete node;
    --count_;
}

void CLockedList::RemoveData(DWORD_PTR data) {
    Guard guard(lock_);
    ListNode* node = head_;
    while (node != nullptr) {
        ListNode* next = node->next;
        if (node->data == data) {
            Remove(node);
        }
        node = next;
    }
}

LONG CLockedList::GetCount() {
    return count_;
}

LONG CLockedList::CountData(DWORD_PTR data) {
    Guard guard(lock_);
    LONG found = 0;
    for (ListNode* node = head_; node != nullptr; node = node->next) {
        if (node->data == data) {
            ++found;
        }
    }
    return found;
}
