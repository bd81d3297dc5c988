#include "include/tzrapi.h"
#include "module/module_state.h"

namespace {

// Takes one initialisation of the component runtime for the calling thread, unless the module
// holds one already. Only an initialisation that took effect is remembered: S_FALSE (the thread
// was initialised before) still has to be balanced, a refusal does not.
void HoldComponentRuntime() {
    if (g_comInitialized != 0) {
        return;
    }
    HRESULT result = CoInitialize(nullptr);
    if (result == S_OK || result == S_FALSE) {
        g_comInitialized = 1;
        g_comThreadId = GetCurrentThreadId();
    }
}

// Gives the initialisation back, but only on the thread that made it: on any other thread the
// call would take away an initialisation that belongs to that thread's owner.
void ReleaseComponentRuntime() {
    if (g_comInitialized == 0 || g_comThreadId != GetCurrentThreadId()) {
        return;
    }
    CoUninitialize();
    g_comInitialized = 0;
    g_comThreadId = 0;
}

} // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        HoldComponentRuntime();
        g_moduleInstance = instance;
        break;
    case DLL_PROCESS_DETACH:
    case DLL_THREAD_DETACH:
        ReleaseComponentRuntime();
        break;
    default:
        break;
    }
    return TRUE;
}
