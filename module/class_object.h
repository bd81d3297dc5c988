// The class-object look-up behind DllGetClassObject, over any class table.
#pragma once

#include <span>

#include "module/class_table.h"

// Sets the out pointer to null, then makes a factory for the class and hands it out through the
// factory's QueryInterface. CLASS_E_CLASSNOTAVAILABLE when the class is not in the table, has no
// creator or no factory could be made; E_INVALIDARG (factory freed, out pointer null) when the
// factory lacks the interface.
HRESULT GetClassObject(std::span<const ClassEntry> table, REFCLSID classId, REFIID interfaceId,
                       LPVOID* object);
