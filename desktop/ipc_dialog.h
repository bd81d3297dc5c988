// The hidden dialog "ZVAPI IPC" that receives desktop icon requests in the shell process.
#pragma once

#include "platform/win32.h"

// Dialog resource 101 of the module (module/tzrapi.rc) and its caption.
constexpr WORD kIpcDialogId = 101;
constexpr char kIpcDialogCaption[] = "ZVAPI IPC";

// This process's hidden dialog, or null while none exists.
extern HWND g_ipcDialog;

// WM_COPYDATA with an accepted request restores (dwData 1) or saves (dwData 2) the layout of
// the desktop list view below HKEY_CURRENT_USER; WM_CLOSE destroys the dialog. Every message
// is answered with 0.
INT_PTR CALLBACK IpcDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
