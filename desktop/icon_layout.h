// The desktop icon layout below a registry key: one 8-byte REG_BINARY value per icon label,
// holding the icon's position in list-view coordinates. Both operations run in the process
// and on the thread that own the desktop list view.
#pragma once

#include "platform/win32.h"

// The stored position of one icon: x, then y, each a signed 32-bit little-endian integer.
struct StoredIconPosition {
    LONG x;
    LONG y;
};

// The desktop list view: the top child of the top child of the top-level window of class
// "ProgMan"; null when there is none.
HWND FindDesktopListView();

// Creates the key path below root afresh (the old key and everything below it go first) and
// writes the position of every item of the list view under its label. Nothing is written when
// the key cannot be created.
void SaveIconLayout(LPCSTR path, HKEY root, HWND listView);
// Moves the first item whose label matches each stored value to the value's position, with
// auto-arrange switched off meanwhile; the list view's style is put back afterwards. Values of
// another type or size are skipped; each coordinate travels as its low 16 bits. Nothing
// happens when the key does not open.
void RestoreIconLayout(LPCSTR path, HKEY root, HWND listView);
