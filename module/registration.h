// Registration of the creatable classes below HKEY_CLASSES_ROOT\CLSID.
#pragma once

#include "platform/win32.h"

// With registerClass 1: writes the class key "CLSID\{class id}" with the display name as its
// default value, and its "InprocServer32" subkey naming the module's file (from the instance
// handle) with "ThreadingModel" = "Apartment". With registerClass 0: deletes "InprocServer32",
// then the class key. S_OK, or E_UNEXPECTED on any failure (what was written stays).
HRESULT RegisterClassKey(HINSTANCE instance, REFCLSID classId, LPCSTR displayName,
                         BOOL registerClass);
