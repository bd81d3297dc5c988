// Calls an interface slot by number on the table behind an interface pointer, as a client that
// holds only the slot order does. Header-only: the client programs of the win32 build use it too.
#pragma once

#include "platform/win32.h"

// Slot index of iface's table, called with args as they are given: pass each argument with the
// type the slot takes (an id passed by reference as its address).
template <class Result = HRESULT, class... Args>
Result CallSlot(void* iface, int index, Args... args) {
    using Slot = Result(STDMETHODCALLTYPE*)(void*, Args...);
    void** table = *static_cast<void***>(iface);
    return reinterpret_cast<Slot>(table[index])(iface, args...);
}

// Slot index called with `arguments` (0 to 5) null arguments, each one 32-bit value or pointer:
// for tables of slots that only answer who they are.
inline HRESULT CallSlotWithZeros(void* iface, int index, int arguments) {
    void* z = nullptr;
    switch (arguments) {
    case 0:
        return CallSlot(iface, index);
    case 1:
        return CallSlot(iface, index, z);
    case 2:
        return CallSlot(iface, index, z, z);
    case 3:
        return CallSlot(iface, index, z, z, z);
    case 4:
        return CallSlot(iface, index, z, z, z, z);
    default:
        return CallSlot(iface, index, z, z, z, z, z);
    }
}
