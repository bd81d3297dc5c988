#include "desktop/shell_hook.h"

#include "desktop/ipc_dialog.h"
#include "desktop/shell_request.h"
#include "foundation/module_instance.h"
#include "foundation/scoped_handle.h"

int SetShellHook(DWORD threadId) {
    if (g_shellHook != nullptr) {
        UnhookWindowsHookEx(g_shellHook);
        g_shellHook = nullptr;
    }
    if (threadId == 0) {
        return 1;
    }
    const CKernelHandle ready(CreateEventA(nullptr, TRUE, FALSE, kReadyEventName));
    if (ready.IsValid()) {
        ResetEvent(ready.Get()); // one left signalled by an earlier request must not count
    }
    g_shellHook = SetWindowsHookExA(WH_GETMESSAGE, &ShellHookProc, g_moduleInstance, threadId);
    if (g_shellHook != nullptr && ready.IsValid()) {
        // The thread runs the hook when it retrieves a message.
        PostThreadMessageA(threadId, WM_NULL, 0, 0);
        WaitForSingleObject(ready.Get(), kHookWaitMilliseconds);
    }
    return 1;
}

LRESULT CALLBACK ShellHookProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code >= 0 && RequestArmed()) {
        // Whenever this process has no dialog, not only at the first run after the module
        // was loaded here: a later request finds the earlier dialog closed.
        if (g_ipcDialog == nullptr) {
            g_ipcDialog = CreateDialogParamA(g_moduleInstance, MAKEINTRESOURCEA(kIpcDialogId),
                                             nullptr, &IpcDialogProc, 0);
        }
        const CKernelHandle ready(CreateEventA(nullptr, TRUE, FALSE, kReadyEventName));
        if (ready.IsValid()) {
            SetEvent(ready.Get());
        }
    }
    return CallNextHookEx(g_shellHook, code, wParam, lParam);
}
