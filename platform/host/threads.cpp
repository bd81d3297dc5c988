// Host thread calls. A thread started here runs every loaded module's entry point for thread
// attach before its start routine and for thread detach after it, gives up the mutexes it
// still owns and its windows, and only then is signalled with its exit code.
#include "platform/host/kernel.h"

#include <system_error>

#include "platform/host/handle_table.h"
#include "platform/host/loaded_modules.h"
#include "platform/host/thread_object.h"
#include "platform/host/thread_state.h"

HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE start,
                           LPVOID parameter, DWORD, LPDWORD threadId) {
    if (start == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto object = std::make_shared<host::ThreadObject>(host::ThreadState::NewId());
    if (threadId != nullptr) {
        *threadId = object->Id();
    }
    HANDLE handle = host::HandleTable::Instance().Add(object);
    try {
        host::ThreadState::Start(object->Id(), [object, start, parameter] {
            host::LoadedModules::Instance().NotifyThread(DLL_THREAD_ATTACH);
            DWORD exitCode = start(parameter);
            host::LoadedModules::Instance().NotifyThread(DLL_THREAD_DETACH);
            // By the time the thread is signalled its mutexes, windows, hooks and queue are gone
            // and it no longer counts as alive.
            host::ThreadState::Current().End([&] { object->Finish(exitCode); });
        });
    } catch (const std::system_error&) {
        host::HandleTable::Instance().Remove(handle);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return handle;
}

DWORD WINAPI GetCurrentThreadId() {
    return host::ThreadState::Current().Id();
}

BOOL WINAPI GetExitCodeThread(HANDLE thread, LPDWORD exitCode) {
    auto object = host::HandleTable::Instance().Find<host::ThreadObject>(
        thread, host::KernelObject::Kind::Thread);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (exitCode == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> hold(host::KernelObject::Lock());
    *exitCode = object->ExitCode();
    return TRUE;
}
