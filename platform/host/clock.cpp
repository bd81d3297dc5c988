// Host time calls and debug output, answered by the simulated machine: its virtual clock and
// its debug log.
#include <thread>

#include "platform/host/kernel.h"
#include "platform/host/kernel_object.h"
#include "sim/machine.h"

void WINAPI Sleep(DWORD milliseconds) {
    // Sleep(0) gives up the rest of the time slice; it moves no time on.
    if (milliseconds == 0) {
        std::this_thread::yield();
        return;
    }
    sim::Machine::Current().Clock().Advance(milliseconds);
    // Timed waits whose deadline has now passed end.
    std::lock_guard<std::mutex> hold(host::KernelObject::Lock());
    host::KernelObject::Signal();
}

DWORD WINAPI GetTickCount() {
    // The tick counts wrap at 2^32 milliseconds, as the platform's do.
    return static_cast<DWORD>(sim::Machine::Current().Clock().Now());
}

DWORD WINAPI timeGetTime() {
    return GetTickCount();
}

void WINAPI OutputDebugStringA(LPCSTR text) {
    sim::Machine::Current().Debug().Append(text != nullptr ? text : "");
}
