// Stored objects made from their keys, and scheme files: a profile file whose "KEY" in section
// "LOCATION" names the key of a stored object below HKEY_CURRENT_USER. The object is made by
// the class its key's "CLSID" names, loaded from that key and, for a scheme file, applied.
// Any key below HKEY_CURRENT_USER may be named: only a scheme, a card or a device a card holds
// is made from it (never a flat panel, which only its card makes), and loading and applying
// only read the key. A device stored in a card's key applies to that card's display.
#include <optional>
#include <string>

#include "card/card.h"
#include "card/device_kinds.h"
#include "foundation/com_ptr.h"
#include "foundation/multibyte_text.h"
#include "foundation/profile_file.h"
#include "foundation/reg_key.h"
#include "include/tzrapi.h"
#include "objects/child_list.h"
#include "schemes/scheme.h"

namespace {

// The display named by the card whose key holds the key at keyPath: a device stored there is
// made for that display, as the card's own Load makes it, so that applying it alone reaches the
// same hardware. None when the parent key is no card's or names no display.
std::optional<WORD> ParentCardDisplay(LPCSTR keyPath) {
    LPCSTR slash = LastBackslash(keyPath);
    if (slash == nullptr) {
        return std::nullopt;
    }
    const std::string parent(keyPath, static_cast<size_t>(slash - keyPath));
    CRegKey key;
    CLSID parentClass;
    if (!key.Open(parent.c_str(), KEY_READ, HKEY_CURRENT_USER, 0) ||
        !key.ReadClassId(&parentClass) || !IsEqualCLSID(parentClass, CLSID_Card)) {
        return std::nullopt;
    }
    return CCard::StoredDisplay(key);
}

// A new object (count 0) of a class a stored key may name, as its primary interface: a scheme,
// a card or one of the devices a card holds, except the flat panel, which only its card makes.
// Null for any other class, or when none could be made.
IUnknown* NewStoredObject(REFCLSID classId, LPCSTR keyPath) {
    if (IsEqualCLSID(classId, CLSID_Scheme)) {
        return NewObject<CScheme>();
    }
    if (IsEqualCLSID(classId, CLSID_Card)) {
        return NewObject<CCard>();
    }
    if (IsEqualCLSID(classId, CLSID_FlatPanelDevice)) {
        return nullptr;
    }
    return MakeStoredDevice(classId, ParentCardDisplay(keyPath));
}

} // namespace

HRESULT WINAPI ZVGeneratePersistObjectFromPath(LPCSTR keyPath, IDisplayPersist** object,
                                               CLSID* classId) {
    if (keyPath == nullptr || object == nullptr) {
        return E_UNEXPECTED;
    }
    CLSID stored;
    {
        CRegKey key;
        if (!key.Open(keyPath, KEY_READ, HKEY_CURRENT_USER, 0) || !key.ReadClassId(&stored)) {
            return E_UNEXPECTED;
        }
    }
    *object = nullptr;
    if (classId != nullptr) {
        *classId = stored;
    }
    IUnknown* made = NewStoredObject(stored, keyPath);
    if (made == nullptr) {
        return E_UNEXPECTED;
    }
    made->AddRef();
    CComPtr<IUnknown> held(made);
    CComPtr<IDisplayPersist> persist = held.Query<IDisplayPersist>(IID_IDisplayPersist);
    if (!persist || FAILED(persist->Load(keyPath, HKEY_CURRENT_USER))) {
        return E_UNEXPECTED;
    }
    *object = persist.Detach();
    return S_OK;
}

HRESULT WINAPI ZVApplyZvsFile(LPCSTR fileName) {
    CProfileFile file;
    if (fileName == nullptr || !file.SetFileName("%s", fileName)) {
        return E_UNEXPECTED;
    }
    // One byte more than a key path may have, so that a longer entry is refused rather than
    // cut to the path of another key.
    char keyPath[kMaxStoredPath + 2];
    if (file.ReadString("LOCATION", "KEY", keyPath, sizeof keyPath, "") > kMaxStoredPath) {
        return E_UNEXPECTED;
    }
    CComPtr<IDisplayPersist> object;
    if (FAILED(ZVGeneratePersistObjectFromPath(keyPath, object.Receive(), nullptr))) {
        return E_UNEXPECTED;
    }
    return object->Apply(0);
}
