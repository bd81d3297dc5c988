// What the desktop clients of the win32 tests say to each other: the stand-in shell answers
// these messages on its "Progman" window, and tells the client by a named event that it is
// ready.
#pragma once

#include "platform/win32.h"

constexpr UINT kShellPosition = WM_USER + 100;    // wParam item: MAKELONG(x, y)
constexpr UINT kShellMove = WM_USER + 101;        // wParam item, lParam MAKELPARAM(x, y)
constexpr UINT kShellStyle = WM_USER + 102;       // the list view's style
constexpr UINT kShellSetStyle = WM_USER + 103;    // wParam: the list view's new style
constexpr UINT kShellForgeNext = WM_USER + 104;   // a forger runs during the next request
constexpr UINT kShellForgeResult = WM_USER + 105; // the forger's exit code (0: delivered)
constexpr UINT kShellCount = WM_USER + 106;       // the list view's item count

constexpr char kShellReadyEvent[] = "tzrapi-tests-shell-ready";
