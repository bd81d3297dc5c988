// One owner type for every kind of platform handle: the traits of a kind say which value is the
// invalid one and how a valid one is closed. The owner closes what it holds when it is destroyed
// or given another value; Take hands the value over without closing it.
#pragma once

#include <utility>

#include "platform/win32.h"

template <typename Traits> class CScopedHandle {
public:
    using Type = typename Traits::Type;

    CScopedHandle() = default;
    explicit CScopedHandle(Type value) : value_(value) {}
    ~CScopedHandle() { Reset(); }
    CScopedHandle(const CScopedHandle&) = delete;
    CScopedHandle& operator=(const CScopedHandle&) = delete;
    CScopedHandle(CScopedHandle&& other) noexcept : value_(other.Take()) {}
    CScopedHandle& operator=(CScopedHandle&& other) noexcept {
        if (this != &other) {
            Reset(other.Take());
        }
        return *this;
    }

    bool IsValid() const { return value_ != Traits::Invalid(); }
    Type Get() const { return value_; }
    // Closes the value held and holds the new one.
    void Reset(Type value = Traits::Invalid()) {
        Type old = std::exchange(value_, value);
        if (old != Traits::Invalid()) {
            Traits::Close(old);
        }
    }
    // Gives up the value without closing it.
    Type Take() { return std::exchange(value_, Traits::Invalid()); }
    // Closes the value held and lends the storage to a call that fills it.
    Type* Receive() {
        Reset();
        return &value_;
    }

private:
    Type value_ = Traits::Invalid();
};

// Files and devices opened with CreateFileA: invalid is INVALID_HANDLE_VALUE.
struct FileHandleTraits {
    using Type = HANDLE;
    static Type Invalid() { return INVALID_HANDLE_VALUE; }
    static void Close(Type handle) { CloseHandle(handle); }
};
using CFileHandle = CScopedHandle<FileHandleTraits>;

// Kernel objects whose open answers null on failure (file mappings, mutexes, threads).
struct KernelHandleTraits {
    using Type = HANDLE;
    static Type Invalid() { return nullptr; }
    static void Close(Type handle) { CloseHandle(handle); }
};
using CKernelHandle = CScopedHandle<KernelHandleTraits>;

// A mapped view of a file.
struct FileViewTraits {
    using Type = LPCVOID;
    static Type Invalid() { return nullptr; }
    static void Close(Type view) { UnmapViewOfFile(view); }
};
using CFileView = CScopedHandle<FileViewTraits>;

// A device context of a display, made by CreateDCA.
struct DeviceContextTraits {
    using Type = HDC;
    static Type Invalid() { return nullptr; }
    static void Close(Type dc) { DeleteDC(dc); }
};
using CDeviceContext = CScopedHandle<DeviceContextTraits>;

// A registry key handle.
struct RegKeyTraits {
    using Type = HKEY;
    static Type Invalid() { return nullptr; }
    static void Close(Type key) { RegCloseKey(key); }
};
using CKeyHandle = CScopedHandle<RegKeyTraits>;

// Memory of the component runtime's task allocator (texts handed out by StringFromCLSID).
template <typename T> struct TaskMemoryTraits {
    using Type = T*;
    static Type Invalid() { return nullptr; }
    static void Close(Type memory) { CoTaskMemFree(memory); }
};
template <typename T> using CTaskMemory = CScopedHandle<TaskMemoryTraits<T>>;

// A handle of the service control manager or of one of its services.
struct ServiceHandleTraits {
    using Type = SC_HANDLE;
    static Type Invalid() { return nullptr; }
    static void Close(Type handle) { CloseServiceHandle(handle); }
};
using CServiceHandle = CScopedHandle<ServiceHandleTraits>;

// A block of pages from VirtualAlloc, given back whole.
struct VirtualMemoryTraits {
    using Type = LPVOID;
    static Type Invalid() { return nullptr; }
    static void Close(Type block) { VirtualFree(block, 0, MEM_RELEASE); }
};
using CVirtualMemory = CScopedHandle<VirtualMemoryTraits>;
