// A stand-in for the platform's shell: a top-level "Progman" window, its child and a real list
// view with the icons A, B and C, on the program's main thread, pumping its messages. Besides
// the shell's own part it answers the messages of tests/clients/desktop_protocol.h, and on
// request runs a forger (the desktop client in its "forge" role) inside the next request: the
// first list-view message the hidden dialog sends while it handles the real request starts the
// forger and answers what it sends until it has ended. The real caller is then blocked in its
// own send with its request armed, so the forged request reaches the dialog at that moment.
//
//   stand_in_shell <desktop_client.exe> <victim key>
#include <cstdio>
#include <string>

#include "platform/win32.h"
#include "tests/clients/desktop_protocol.h"

namespace {

HWND g_listView = nullptr;
WNDPROC g_listViewProcedure = nullptr;
bool g_forgeNext = false;
DWORD g_forgeResult = 0xFFFFFFFF;
std::string g_forgeCommand;

LRESULT CALLBACK ProgmanProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kShellPosition: {
        POINT point{};
        SendMessageA(g_listView, LVM_GETITEMPOSITION, wParam, reinterpret_cast<LPARAM>(&point));
        return MAKELONG(point.x, point.y);
    }
    case kShellMove:
        return SendMessageA(g_listView, LVM_SETITEMPOSITION, wParam, lParam);
    case kShellStyle:
        return GetWindowLongA(g_listView, GWL_STYLE);
    case kShellSetStyle:
        return SetWindowLongA(g_listView, GWL_STYLE, static_cast<LONG>(wParam));
    case kShellForgeNext:
        g_forgeNext = true;
        g_forgeResult = 0xFFFFFFFF;
        return 0;
    case kShellForgeResult:
        return static_cast<LRESULT>(g_forgeResult);
    case kShellCount:
        return SendMessageA(g_listView, LVM_GETITEMCOUNT, 0, 0);
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// Starts the forger and answers the messages sent to this thread (the forged request among
// them) until it has ended; the time-out is only a safety net.
void RunForger() {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::string command = g_forgeCommand;
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        g_forgeResult = 0xFFFFFFFE;
        return;
    }
    while (MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 30000, QS_SENDMESSAGE) ==
           WAIT_OBJECT_0 + 1) {
        MSG message;
        PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    GetExitCodeProcess(process.hProcess, &g_forgeResult);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

// Whether the hidden dialog of a request exists on this thread: a list-view message then comes
// from the dialog handling the real request.
bool InRequest() {
    HWND dialog = FindWindowA(nullptr, "ZVAPI IPC");
    return dialog != nullptr && GetWindowThreadProcessId(dialog, nullptr) == GetCurrentThreadId();
}

LRESULT CALLBACK ListViewProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_forgeNext && message >= LVM_FIRST && message < LVM_FIRST + 0x100 && InRequest()) {
        g_forgeNext = false;
        RunForger();
    }
    return CallWindowProcA(g_listViewProcedure, window, message, wParam, lParam);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::printf("usage: stand_in_shell <desktop_client.exe> <victim key>\n");
        return 2;
    }
    g_forgeCommand = std::string("\"") + argv[1] + "\" forge \"" + argv[2] + "\"";
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSA progmanClass{};
    progmanClass.lpfnWndProc = &ProgmanProcedure;
    progmanClass.lpszClassName = "Progman";
    WNDCLASSA viewClass{};
    viewClass.lpfnWndProc = &DefWindowProcA;
    viewClass.lpszClassName = "SHELLDLL_DefView";
    if (!RegisterClassA(&progmanClass) || !RegisterClassA(&viewClass)) {
        std::printf("stand_in_shell: cannot register the shell's classes\n");
        return 1;
    }
    HWND progman = CreateWindowExA(0, "Progman", "Program Manager", WS_POPUP | WS_VISIBLE, 0, 0,
                                   640, 480, nullptr, nullptr, nullptr, nullptr);
    HWND view = CreateWindowExA(0, "SHELLDLL_DefView", "", WS_CHILD | WS_VISIBLE, 0, 0, 640, 480,
                                progman, nullptr, nullptr, nullptr);
    g_listView = CreateWindowExA(0, WC_LISTVIEWA, "FolderView", WS_CHILD | WS_VISIBLE | LVS_ICON, 0,
                                 0, 640, 480, view, nullptr, nullptr, nullptr);
    if (progman == nullptr || view == nullptr || g_listView == nullptr) {
        std::printf("stand_in_shell: cannot make the shell's windows\n");
        return 1;
    }
    g_listViewProcedure = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(
        g_listView, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ListViewProcedure)));
    const char* labels[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = i;
        item.pszText = const_cast<char*>(labels[i]);
        SendMessageA(g_listView, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
        SendMessageA(g_listView, LVM_SETITEMPOSITION, i, MAKELPARAM(100 + 120 * i, 50 + 60 * i));
    }
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, kShellReadyEvent);
    SetEvent(ready);

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        DispatchMessageA(&message);
    }
    CloseHandle(ready);
    return 0;
}
