// The creatable classes: what DllGetClassObject serves, what registration writes and what
// ZVDisplayNameFromClassID names.
#pragma once

#include <span>

#include "module/class_factory.h"
#include "platform/win32.h"

struct ClassEntry {
    const CLSID* classId;
    LPCSTR displayName;   // the class key's default value
    LPCSTR shortName;     // the name ZVDisplayNameFromClassID gives
    ObjectCreator create; // null while the module cannot make objects of the class
};

// The five creatable classes, in registration order: monitor, TV out, video in, card, scheme.
// The flat panel is not among them; only a card makes flat panels.
std::span<const ClassEntry> CreatableClasses();

// The entry of a class id (16-byte equality), or null.
const ClassEntry* FindClass(std::span<const ClassEntry> table, REFCLSID classId);
