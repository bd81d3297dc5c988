// Host declarations of the window system calls: window classes and windows with their z-order
// and styles, per-thread message queues and pumps, SendMessageA across threads, message hooks,
// dialogs from a module's dialog template, and the list-view messages of the desktop.
#pragma once

#include "platform/host/types.h"

struct HHOOK__ {
    int unused;
};
typedef HHOOK__* HHOOK;
struct HMENU__ {
    int unused;
};
typedef HMENU__* HMENU;
struct HICON__ {
    int unused;
};
typedef HICON__* HICON;
typedef HICON HCURSOR;
struct HBRUSH__ {
    int unused;
};
typedef HBRUSH__* HBRUSH;
typedef WORD ATOM;
typedef UINT* PUINT;

typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;

typedef LRESULT(CALLBACK* WNDPROC)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
typedef INT_PTR(CALLBACK* DLGPROC)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
typedef LRESULT(CALLBACK* HOOKPROC)(int code, WPARAM wParam, LPARAM lParam);

struct POINT {
    LONG x;
    LONG y;
};

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
typedef MSG* LPMSG;

struct COPYDATASTRUCT {
    ULONG_PTR dwData;
    DWORD cbData;
    PVOID lpData;
};
typedef COPYDATASTRUCT* PCOPYDATASTRUCT;

struct WNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
};

// List-view items and searches, as far as the list-view messages below read them.
struct LVITEMA {
    UINT mask;
    int iItem;
    int iSubItem;
    UINT state;
    UINT stateMask;
    LPSTR pszText;
    int cchTextMax;
    int iImage;
    LPARAM lParam;
    int iIndent;
};
struct LVFINDINFOA {
    UINT flags;
    LPCSTR psz;
    LPARAM lParam;
    POINT pt;
    UINT vkDirection;
};

#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define IS_INTRESOURCE(r) ((((ULONG_PTR)(r)) >> 16) == 0)
#define MAKELONG(a, b)                                                                             \
    ((LONG)(((WORD)(((DWORD_PTR)(a)) & 0xffff)) | ((DWORD)((WORD)(((DWORD_PTR)(b)) & 0xffff)))     \
                                                      << 16))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))

#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_COPYDATA 0x004A
#define WM_INITDIALOG 0x0110
#define WM_USER 0x0400

#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_VISIBLE 0x10000000L
#define WS_CAPTION 0x00C00000L
#define WS_SYSMENU 0x00080000L
#define DS_MODALFRAME 0x80L
#define DS_SETFONT 0x40L

#define GWL_STYLE (-16)
#define WH_GETMESSAGE 3
#define HC_ACTION 0
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

#define LVM_FIRST 0x1000
#define LVM_GETITEMCOUNT (LVM_FIRST + 4)
#define LVM_FINDITEMA (LVM_FIRST + 13)
#define LVM_SETITEMPOSITION (LVM_FIRST + 15)
#define LVM_GETITEMPOSITION (LVM_FIRST + 16)
#define LVM_GETITEMTEXTA (LVM_FIRST + 45)
#define LVFI_STRING 0x0002
#define LVFI_PARTIAL 0x0008
#define LVS_ICON 0x0000
#define LVS_AUTOARRANGE 0x0100

#define ERROR_INVALID_INDEX 1413L
#define ERROR_INVALID_WINDOW_HANDLE 1400L
#define ERROR_MESSAGE_SYNC_ONLY 1159L
#define ERROR_CANNOT_FIND_WND_CLASS 1407L
#define ERROR_CLASS_ALREADY_EXISTS 1410L
#define ERROR_INVALID_HOOK_HANDLE 1404L
#define ERROR_INVALID_HOOK_FILTER 1426L
#define ERROR_INVALID_FILTER_PROC 1427L
#define ERROR_HOOK_NEEDS_HMOD 1428L
#define ERROR_INVALID_THREAD_ID 1444L
#define ERROR_RESOURCE_TYPE_NOT_FOUND 1813L
#define ERROR_RESOURCE_NAME_NOT_FOUND 1814L

// Window classes and windows. A window belongs to the thread that made it; only that thread
// may destroy it. Top-level windows and the children of each window keep a z-order.
TZR_HOST_API ATOM WINAPI RegisterClassA(const WNDCLASSA* windowClass);
TZR_HOST_API HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName,
                                         DWORD style, int x, int y, int width, int height,
                                         HWND parent, HMENU menu, HINSTANCE instance,
                                         LPVOID parameter);
TZR_HOST_API BOOL WINAPI DestroyWindow(HWND window);
TZR_HOST_API BOOL WINAPI IsWindow(HWND window);
TZR_HOST_API LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
TZR_HOST_API HWND WINAPI FindWindowA(LPCSTR className, LPCSTR windowName);
TZR_HOST_API HWND WINAPI GetTopWindow(HWND window);
TZR_HOST_API DWORD WINAPI GetWindowThreadProcessId(HWND window, LPDWORD processId);
TZR_HOST_API LONG WINAPI GetWindowLongA(HWND window, int index);
TZR_HOST_API LONG WINAPI SetWindowLongA(HWND window, int index, LONG value);

// Messages.
TZR_HOST_API LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
TZR_HOST_API BOOL WINAPI PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam,
                                            LPARAM lParam);
TZR_HOST_API BOOL WINAPI GetMessageA(LPMSG message, HWND window, UINT first, UINT last);
TZR_HOST_API BOOL WINAPI PeekMessageA(LPMSG message, HWND window, UINT first, UINT last,
                                      UINT remove);
TZR_HOST_API LRESULT WINAPI DispatchMessageA(const MSG* message);

// Hooks.
TZR_HOST_API HHOOK WINAPI SetWindowsHookExA(int hookId, HOOKPROC procedure, HINSTANCE module,
                                            DWORD threadId);
TZR_HOST_API LRESULT WINAPI CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
TZR_HOST_API BOOL WINAPI UnhookWindowsHookEx(HHOOK hook);

// Dialogs, from the dialog templates among a module's resources.
TZR_HOST_API HWND WINAPI CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent,
                                            DLGPROC procedure, LPARAM parameter);
