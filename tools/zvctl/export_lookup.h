// Finds an export of the library by name: on Windows in the loaded tzrapi.dll, on the host in
// the linked libtzrapi.so. Null when the library does not have it (yet).
#pragma once

void* LookUpExport(const char* name);
