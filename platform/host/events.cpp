// Host event calls.
#include "platform/host/event_object.h"
#include "platform/host/handle_table.h"
#include "platform/host/kernel.h"

namespace {

std::shared_ptr<host::EventObject> EventOf(HANDLE handle) {
    return host::HandleTable::Instance().Find<host::EventObject>(handle,
                                                                 host::KernelObject::Kind::Event);
}

} // namespace

HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState,
                           LPCSTR name) {
    host::HandleTable& table = host::HandleTable::Instance();
    bool existed = false;
    // An event that carries the name already is opened as it is: the reset mode and the initial
    // state asked for are ignored.
    std::shared_ptr<host::KernelObject> object = table.OpenOrMake(
        name, host::KernelObject::Kind::Event,
        [&] { return std::make_shared<host::EventObject>(manualReset, initialState); }, &existed);
    if (!object) {
        return nullptr;
    }
    HANDLE handle = table.Add(object);
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

BOOL WINAPI SetEvent(HANDLE event) {
    std::shared_ptr<host::EventObject> object = EventOf(event);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard<std::mutex> hold(host::KernelObject::Lock());
    object->Set();
    return TRUE;
}

BOOL WINAPI ResetEvent(HANDLE event) {
    std::shared_ptr<host::EventObject> object = EventOf(event);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard<std::mutex> hold(host::KernelObject::Lock());
    object->Reset();
    return TRUE;
}
