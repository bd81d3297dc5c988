// The escape routines: each sends one request of the display driver's private escape on a device
// context and returns the status the driver wrote (0 = success; kEscNoAnswer when no driver
// answered). Payloads come back to the caller only as each routine says.
#pragma once

#include "display/escape_records.h"
#include "foundation/scoped_handle.h"
#include "platform/win32.h"

// A device context on the display of that name (the name goes as the driver name), or none.
CDeviceContext OpenDisplayContext(LPCSTR displayName);

DWORD QueryDriverInfo(HDC dc, DriverInfoRecord* info);
DWORD QueryIdentity(HDC dc, IdentityRecord* identity);
DWORD QueryAdapterRecord(HDC dc, AdapterRecord* adapter);
// The block goes out with its unit field set to the unit; it is replaced by the answer.
DWORD QueryCapabilities(HDC dc, WORD unit, CapabilityBlock* caps);
// A read (flag bit 0) replaces the word by the low 16 bits of the driver's answer.
DWORD OutputStateIo(HDC dc, WORD unit, DWORD flags, DWORD* word);
// Tests (commit false) or commits a mode. The rate receives the refresh field of the answer even
// when the status is not 0.
DWORD ModeTest(HDC dc, WORD unit, const ModeTestRecord& mode, bool commit, LONG* rate);
// The three values are replaced by the driver's answer whatever the status.
DWORD VideoValueIo(HDC dc, DWORD value, VideoValueRecord* values);
// A read (flag bit 0) replaces the record by the driver's answer.
DWORD GeometryIo(HDC dc, WORD unit, DWORD flags, GeometryRecord* geometry);
// A read (flag bit 0) replaces the record by the driver's answer. For kUnitReserved the
// family's answer becomes 0 and every other status, success included, a failure.
DWORD AdjustIo(HDC dc, WORD unit, DWORD flags, AdjustmentRecord* adjust);
// Sends the command; command 3 gets two values back (payload offsets 4 and 8) on success.
DWORD TvCommandIo(HDC dc, DWORD command, DWORD* a, DWORD* b);
// Sends the command; command 3 gets one value back (payload offset 4) on success.
DWORD LcdControlIo(HDC dc, DWORD command, DWORD* value);
// A value for the adapter, written and committed.
DWORD GlobalValueIo(HDC dc, DWORD value);
// Whether the driver supports a mode: the answer is nonzero when it does; written on status 0.
DWORD ModeProbe(HDC dc, WORD unit, WORD width, WORD height, WORD rate, WORD depth, DWORD* answer);

// True when the driver of the display belongs to the driver family this system works with.
bool IsFamilyDriver(HDC dc);

// Opens a device context of its own on the display and asks the driver to write a 32-bit value
// below its own registry key; true on status 0. A key path or value name too long for its field
// in the request is refused with false.
bool WriteRegistryThroughDriver(LPCSTR displayName, DWORD value, LPCSTR keyPath, LPCSTR valueName);
// Opens a device context of its own on the display and reads the adapter record; true on
// status 0.
bool ReadAdapterRecordByName(LPCSTR displayName, AdapterRecord* adapter);
