// The driver's key path as its identity record gives it, made relative to HKEY_LOCAL_MACHINE:
// on the NT 4 class the driver reports it as a kernel path below "\Registry\Machine\".
#pragma once

#include "display/escape_records.h"
#include "platform/win32.h"

// Copies the record's driver key path into buffer (capacity bytes with the terminator) and, on
// platform class 2001, removes a leading "\Registry\Machine\" (without regard to case). False,
// buffer untouched, when the text fills its field without a terminator or does not fit.
bool CopyDriverKeyPath(const IdentityRecord& identity, LPSTR buffer, DWORD capacity,
                       WORD platformClass);
