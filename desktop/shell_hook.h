// The hook that brings the module into the shell's desktop thread and makes the hidden dialog
// there, and the named event by which the shell tells the caller the dialog is ready.
#pragma once

#include "platform/win32.h"

// Manual-reset, made non-signalled by the caller for one request.
constexpr char kReadyEventName[] = "DTOPSRLZ";
// How long the caller waits for the shell thread to run the hook.
constexpr DWORD kHookWaitMilliseconds = 5000;

// With a thread id: installs the hook on that thread, wakes the thread and waits for the
// dialog (at most kHookWaitMilliseconds). With 0: removes the hook. Returns 1.
int SetShellHook(DWORD threadId);

// WH_GETMESSAGE hook, on the shell's thread: while a request is armed it makes the hidden
// dialog if this process has none, and signals the event.
LRESULT CALLBACK ShellHookProc(int code, WPARAM wParam, LPARAM lParam);
