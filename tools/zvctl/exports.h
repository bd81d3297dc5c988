// The library's exports that zvctl calls, found by name when first asked for, so that one
// program serves every build of the library and says which export it lacks.
#pragma once

#include "include/tzrapi.h"
#include "include/zvinterfaces.h"

class Exports {
public:
    using GetClassObject = HRESULT(WINAPI*)(REFCLSID, REFIID, LPVOID*);
    using NoArguments = HRESULT(WINAPI*)();
    using GetResourceVersion = LPSTR(WINAPI*)(LPSTR, DWORD);
    using DisplayNameFromClassId = HRESULT(WINAPI*)(CLSID, LPSTR, DWORD);
    using GetSystemScheme = HRESULT(WINAPI*)(ISchemeNode**);
    using PersistObjectFromPath = HRESULT(WINAPI*)(LPCSTR, IDisplayPersist**, CLSID*);
    using ApplyZvsFile = HRESULT(WINAPI*)(LPCSTR);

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
