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
        // Without the list view there is no layout to read or move: a save would replace the
        // stored layout by an empty one, so the request is dropped instead.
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
