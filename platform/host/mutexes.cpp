// Host mutex calls.
#include "platform/host/kernel.h"

#include <string>

#include "platform/host/handle_table.h"
#include "platform/host/mutex_object.h"
#include "platform/host/thread_state.h"

HANDLE WINAPI CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR name) {
    host::HandleTable& table = host::HandleTable::Instance();
    bool existed = false;
    std::shared_ptr<host::KernelObject> object = table.OpenOrMake(
        name, host::KernelObject::Kind::Mutex, [] { return std::make_shared<host::MutexObject>(); },
        &existed);
    if (!object) {
        return nullptr;
    }
    // The creator's wish for ownership counts only for a mutex it made.
    if (initialOwner && !existed) {
        DWORD self = host::ThreadState::Current().Id();
        std::lock_guard<std::mutex> hold(host::KernelObject::Lock());
        object->TryWait(self);
    }
    HANDLE handle = table.Add(object);
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

BOOL WINAPI ReleaseMutex(HANDLE mutex) {
    auto object = host::HandleTable::Instance().Find<host::MutexObject>(
        mutex, host::KernelObject::Kind::Mutex);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    DWORD self = host::ThreadState::Current().Id();
    std::lock_guard<std::mutex> hold(host::KernelObject::Lock());
    if (!object->Release(self)) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    return TRUE;
}
