// One reference on an interface of the library's objects, released when the holder goes, so a
// command that stops early leaves no object behind.
#pragma once

#include <utility>

template <class Interface> class Held {
public:
    Held() = default;
    explicit Held(Interface* pointer) : pointer_(pointer) {}
    ~Held() { Reset(); }
    Held(Held&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
    Held& operator=(Held&& other) noexcept {
        if (this != &other) {
            Reset();
            pointer_ = std::exchange(other.pointer_, nullptr);
        }
        return *this;
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

    Interface* operator->() const { return pointer_; }
    Interface* Get() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }
    // The place an out parameter writes the new reference to; what was held is released first.
    Interface** Out() {
        Reset();
        return &pointer_;
    }
    void** OutVoid() { return reinterpret_cast<void**>(Out()); }
    void Reset() {
        if (pointer_ != nullptr) {
            std::exchange(pointer_, nullptr)->Release();
        }
    }

    // Another interface of the same object, or an empty holder.
    template <class Other> Held<Other> Query(REFIID id) const {
        Held<Other> other;
        if (pointer_ != nullptr && pointer_->QueryInterface(id, other.OutVoid()) != S_OK) {
            other.Reset();
        }
        return other;
    }

private:
    Interface* pointer_ = nullptr;
};
