// A holder of one reference on a component interface; it releases the reference when destroyed
// or given another pointer. Nothing here throws.
#pragma once

#include <utility>

#include "platform/win32.h"

template <typename T> class CComPtr {
public:
    CComPtr() = default;
    // Adopts the reference the caller holds.
    explicit CComPtr(T* adopted) noexcept : pointer_(adopted) {}
    ~CComPtr() { Reset(); }
    CComPtr(const CComPtr& other) noexcept : pointer_(other.pointer_) {
        if (pointer_ != nullptr) {
            pointer_->AddRef();
        }
    }
    CComPtr& operator=(const CComPtr& other) noexcept {
        CComPtr copy(other);
        std::swap(pointer_, copy.pointer_);
        return *this;
    }
    CComPtr(CComPtr&& other) noexcept : pointer_(other.Detach()) {}
    CComPtr& operator=(CComPtr&& other) noexcept {
        if (this != &other) {
            Reset(other.Detach());
        }
        return *this;
    }

    T* Get() const noexcept { return pointer_; }
    T* operator->() const noexcept { return pointer_; }
    explicit operator bool() const noexcept { return pointer_ != nullptr; }

    // Releases the reference held and adopts the new one.
    void Reset(T* adopted = nullptr) noexcept {
        T* old = std::exchange(pointer_, adopted);
        if (old != nullptr) {
            old->Release();
        }
    }
    // Gives the reference to the caller.
    T* Detach() noexcept { return std::exchange(pointer_, nullptr); }
    // Releases the reference held and lends the storage to a call that fills it.
    T** Receive() noexcept {
        Reset();
        return &pointer_;
    }
    void** ReceiveVoid() noexcept { return reinterpret_cast<void**>(Receive()); }

    // Asks the object for another interface; null when it has none.
    template <typename U> CComPtr<U> Query(REFIID iid) const noexcept {
        CComPtr<U> other;
        if (pointer_ == nullptr || FAILED(pointer_->QueryInterface(iid, other.ReceiveVoid()))) {
            other.Reset();
        }
        return other;
    }

private:
    T* pointer_ = nullptr;
};
