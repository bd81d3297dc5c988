// The scheme enumeration: the "System Scheme" built from the hardware, then one loaded scheme
// per subkey of the schemes key. The caller's cursor says where the walk stands: 0 before the
// "System Scheme", 2 after it, 1 at the end, and otherwise the key lister it owns, which holds
// the names of the stored schemes as they were listed when the walk reached them.
#include <new>

#include "foundation/key_lister.h"
#include "include/tzrapi.h"
#include "schemes/scheme.h"

namespace {

constexpr ULONG_PTR kCursorStart = 0;
constexpr ULONG_PTR kCursorEnded = 1; // never a lister's address: those are aligned
constexpr ULONG_PTR kCursorStored = 2;

bool HoldsLister(ULONG_PTR cursor) {
    return cursor != kCursorStart && cursor != kCursorEnded && cursor != kCursorStored;
}

CKeyLister* ListerOf(ULONG_PTR cursor) {
    return reinterpret_cast<CKeyLister*>(cursor);
}

// Ends the walk: the lister goes, and the cursor can no longer be taken for one.
HRESULT EndWalk(ULONG_PTR* cursor) {
    if (HoldsLister(*cursor)) {
        delete ListerOf(*cursor);
    }
    *cursor = kCursorEnded;
    return E_UNEXPECTED;
}

// A new scheme with the name and one reference for the caller, or null.
CScheme* NamedScheme(LPCSTR name) {
    CScheme* scheme = new (std::nothrow) CScheme;
    if (scheme == nullptr) {
        return nullptr;
    }
    scheme->AddRef();
    scheme->SetName(name);
    return scheme;
}

// One step of the walk; the "System Scheme" reads its hardware with the flags.
HRESULT EnumSchemes(ISchemeNode** out, ULONG_PTR* cursor, DWORD flags) {
    if (out == nullptr) {
        if (cursor != nullptr && HoldsLister(*cursor)) {
            delete ListerOf(*cursor);
            *cursor = kCursorEnded;
        }
        return S_OK;
    }
    if (cursor == nullptr || *cursor == kCursorEnded) {
        return E_UNEXPECTED;
    }
    if (*cursor == kCursorStart) {
        CScheme* scheme = NamedScheme(kSystemSchemeName);
        if (scheme == nullptr) {
            return E_UNEXPECTED;
        }
        *out = scheme;
        scheme->ReadHardware(flags);
        *cursor = kCursorStored;
        return S_OK;
    }
    LPCSTR name = nullptr;
    if (*cursor == kCursorStored) {
        CKeyLister* lister = new (std::nothrow) CKeyLister;
        if (lister == nullptr) {
            return E_UNEXPECTED;
        }
        *cursor = reinterpret_cast<ULONG_PTR>(lister);
        lister->SetRoot(HKEY_CURRENT_USER);
        lister->List(kSchemesKey);
        name = lister->First();
    } else {
        name = ListerOf(*cursor)->Next();
    }
    if (name == nullptr) {
        return EndWalk(cursor);
    }
    CScheme* scheme = NamedScheme(name);
    if (scheme == nullptr) {
        return EndWalk(cursor);
    }
    *out = scheme;
    // From the schemes key and the whole name, also where GetName shows only part of it.
    scheme->Load(nullptr, nullptr);
    return S_OK;
}

// The "System Scheme" alone, with a cursor that never outlives the call.
HRESULT SystemScheme(ISchemeNode** out, DWORD flags) {
    ULONG_PTR cursor = kCursorStart;
    HRESULT result = EnumSchemes(out, &cursor, flags);
    EnumSchemes(nullptr, &cursor, 0);
    return result;
}

} // namespace

HRESULT WINAPI ZVEnumSchemes(ISchemeNode** scheme, ULONG_PTR* cursor) {
    return EnumSchemes(scheme, cursor, 0);
}

HRESULT WINAPI ZVGetSystemScheme(ISchemeNode** scheme) {
    return SystemScheme(scheme, 0);
}

HRESULT WINAPI ZVGetSystemDeviceScheme(ISchemeNode** scheme, DWORD flags) {
    return SystemScheme(scheme, flags);
}
