// ZVSerializeDesktopIcons: the caller's side of a desktop icon request.
#include <cstring>

#include "desktop/icon_layout.h"
#include "desktop/ipc_dialog.h"
#include "desktop/shell_hook.h"
#include "desktop/shell_request.h"
#include "include/tzrapi.h"

LONG WINAPI ZVSerializeDesktopIcons(LPCSTR keyPath, DWORD save) {
    // The path travels in a buffer of kRequestSize bytes with its terminator: a longer one is
    // refused, not cut (a cut path names another key). An empty one would name the root.
    if (keyPath == nullptr || keyPath[0] == '\0' ||
        strnlen(keyPath, kRequestSize) >= kRequestSize) {
        return 0;
    }
    HWND listView = FindDesktopListView();
    if (listView == nullptr) {
        return 0;
    }
    DWORD shellThread = GetWindowThreadProcessId(listView, nullptr);
    ULONG_PTR kind = save != 0 ? kSaveRequest : kRestoreRequest;
    ArmRequest(kind, keyPath);
    SetShellHook(shellThread);
    // Only the dialog on the shell's desktop thread gets the request.
    HWND dialog = FindWindowA(nullptr, kIpcDialogCaption);
    if (dialog != nullptr && GetWindowThreadProcessId(dialog, nullptr) != shellThread) {
        dialog = nullptr;
    }
    if (dialog != nullptr) {
        char buffer[kRequestSize] = {};
        std::memcpy(buffer, keyPath, std::strlen(keyPath) + 1);
        COPYDATASTRUCT request{kind, sizeof buffer, buffer};
        SendMessageA(dialog, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&request));
    }
    DisarmRequest();
    if (dialog != nullptr) {
        SendMessageA(dialog, WM_CLOSE, 0, 0);
    }
    SetShellHook(0);
    return 0;
}
