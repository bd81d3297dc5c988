// Holds one reference on a component interface and releases it when it goes, so that a failed
// assertion leaves no reference behind; and the device enumerator made into one.
#pragma once

#include "platform/win32.h"

template <class T> class ComRef {
public:
    ComRef() = default;
    explicit ComRef(T* held) : held_(held) {}
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ComRef(ComRef&& other) noexcept : held_(other.held_) { other.held_ = nullptr; }
    ComRef& operator=(ComRef&& other) noexcept {
        if (this != &other) {
            Reset();
            held_ = other.held_;
            other.held_ = nullptr;
        }
        return *this;
    }
    ~ComRef() { Reset(); }

    void Reset() {
        if (held_ != nullptr) {
            held_->Release();
            held_ = nullptr;
        }
    }
    // The slot a call fills; what was held before is released.
    T** Out() {
        Reset();
        return &held_;
    }
    void** OutVoid() { return reinterpret_cast<void**>(Out()); }

    T* Get() const { return held_; }
    T* operator->() const { return held_; }
    explicit operator bool() const { return held_ != nullptr; }

private:
    T* held_ = nullptr;
};

// The system device enumerator, made as the platform's own callers make it.
inline HRESULT CreateDeviceEnumerator(ComRef<ICreateDevEnum>& enumerator) {
    return CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER,
                            IID_ICreateDevEnum, enumerator.OutVoid());
}
