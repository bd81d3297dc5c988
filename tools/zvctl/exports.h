// The library's exports that zvctl calls, found by name when first asked for, so that one
// program serves every build of the library and says which export it lacks.
#pragma once

#include "include/tzrapi.h"
#include "include/zvinterfaces.h"

class Exports {
public:
    // The exports' types come from the library's own declarations, so a caller cannot drift
    // from them.
    using GetClassObject = decltype(&DllGetClassObject);
    using NoArguments = decltype(&DllRegisterServer);
    using GetResourceVersion = decltype(&ZVGetResourceVersion);
    using DisplayNameFromClassId = decltype(&ZVDisplayNameFromClassID);
    using GetSystemScheme = decltype(&ZVGetSystemScheme);
    using PersistObjectFromPath = decltype(&ZVGeneratePersistObjectFromPath);
    using ApplyZvsFile = decltype(&ZVApplyZvsFile);
    using EnumerateCard = decltype(&ZVEnumerateCard);
    using FetchEnumerateKey = decltype(&ZVFetchEnumerateKey);

    // The export, or a CommandError (unavailable) naming it.
    template <class Function> static Function Get(const char* name) {
        return reinterpret_cast<Function>(Find(name));
    }

    // A new object of a creatable class, asked for one of its interfaces; a CommandError when
    // the library does not make it.
    static void CreateObject(REFCLSID classId, REFIID interfaceId, void** object);

private:
    static void* Find(const char* name);
};
