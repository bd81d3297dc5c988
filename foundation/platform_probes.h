// Small probes of the platform that every layer consults: the platform class, the 9x
// configuration manager, the display device names, and two text and bit helpers. Each answers
// in its own terms when the platform call behind it fails.
#pragma once

#include "platform/win32.h"

// Platform classes, from the platform's version information.
enum OsClass : WORD {
    kOsUnknown = 0,
    kOs9xFirst = 1000,    // 9x line, minor 0, build below 1110
    kOs9xSecond = 1001,   // 9x line, minor 0, build 1110 to 1997
    kOs9xNumbered = 1002, // 9x line, minor 1 or higher: numbered displays
    kOsNt3 = 2000,
    kOsNt4 = 2001,
    kOsNtNumbered = 2002, // NT line 5 or higher: numbered displays
    kOsNtLater = 2003,    // from GetOsClassEx only: NT 5 or higher, minor version not 0
};

// The platform class, never kOsNtLater; classified afresh by every call.
WORD GetOsClass();
// The same, but an NT line 5 or higher with a minor version other than 0 is kOsNtLater.
WORD GetOsClassEx();
// Whether displays are addressed by number and unit on this platform class.
bool HasNumberedDisplays(WORD osClass);
// Whether the platform class is NT 4 or NT 5 (kOsNt4, kOsNtNumbered): the classes that list
// present cards through the PCI helper driver and have no 9x configuration manager.
bool IsNt4OrNt5(WORD osClass);

// 1 when the 9x configuration manager cannot be reached, else 0; the NT 4 and NT 5 classes
// never look and answer 0.
int IsConfigManagerMissing();

// The display number 1 to 3 named by a "\\.\DISPLAYn" name, or 0; 0 on platforms without
// numbered displays.
int DisplayNumberFromName(LPCSTR name);
// The unit 0 or 1 named by "UNIT0" or "UNIT1" in the name, or -1; -1 on platforms without
// numbered displays.
int UnitFromName(LPCSTR name);
// "DISPLAY", "\\.\Display%d" or "\\.\Display%d\Unit%d" (unit -1 for none). The text lives in one
// module-wide buffer, valid until the next call.
LPCSTR DisplayDeviceName(WORD display, int unit);
// The same name written into the caller's buffer of capacity bytes; false, with the buffer
// empty (when it has a byte), when the name does not fit.
bool FormatDisplayDeviceName(WORD display, int unit, LPSTR buffer, size_t capacity);

// Whether sought occurs in text, comparing both upper-cased by the platform's multibyte rules.
bool ContainsNoCase(LPCSTR text, LPCSTR sought);
DWORD ClearBits(DWORD value, DWORD bits);
