#include "desktop/ipc_dialog.h"

#include <cstring>

#include "desktop/icon_layout.h"
#include "desktop/shell_request.h"

HWND g_ipcDialog = nullptr;

INT_PTR CALLBACK IpcDialogProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
    case WM_CLOSE:
        DestroyWindow(dialog);
        break;
    case WM_DESTROY:
        if (g_ipcDialog == dialog) {
            g_ipcDialog = nullptr;
        }
        break;
    case WM_COPYDATA: {
        const auto* request = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        LPCSTR accepted = AcceptRequest(request);
        if (accepted == nullptr) {
            break;
        }
        char path[kRequestSize];
        std::memcpy(path, accepted, std::strlen(accepted) + 1);
        HWND listView = FindDesktopListView();
        if (listView == nullptr) {
            break;
        }
        if (request->dwData == kRestoreRequest) {
            RestoreIconLayout(path, HKEY_CURRENT_USER, listView);
        } else {
            SaveIconLayout(path, HKEY_CURRENT_USER, listView);
        }
        break;
    }
    default:
        break;
    }
    return 0;
}
