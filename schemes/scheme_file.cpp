// Stored objects made from their keys, and scheme files: a profile file whose "KEY" in section
// "LOCATION" names the key of a stored object below HKEY_CURRENT_USER. The object is made by
// the class its key's "CLSID" names, loaded from that key and, for a scheme file, applied.
// Any key below HKEY_CURRENT_USER may be named; only the classes of the table are made, and
// loading and applying only read the key.
#include <new>

#include "card/card.h"
#include "display/monitor_device.h"
#include "foundation/profile_file.h"
#include "foundation/reg_key.h"
#include "include/tzrapi.h"
#include "schemes/scheme.h"
#include "tvvideo/tv_out_device.h"

namespace {

struct PersistClass {
    const CLSID* classId;
    IDisplayPersist* (*create)(); // a new object with count 0, or null
};

template <class T> IDisplayPersist* NewPersist() {
    return new (std::nothrow) T();
}

// The classes a stored key may name. The flat panel is not among them: a card makes its own.
const PersistClass kPersistClasses[] = {
    {&CLSID_Scheme, &NewPersist<CScheme>},
    {&CLSID_Card, &NewPersist<CCard>},
    {&CLSID_MonitorDevice, &NewPersist<CMonitorDevice>},
    {&CLSID_TvOutDevice, &NewPersist<CTvOutDevice>},
};

const PersistClass* FindPersistClass(REFCLSID classId) {
    for (const PersistClass& entry : kPersistClasses) {
        if (IsEqualCLSID(*entry.classId, classId)) {
            return &entry;
        }
    }
    return nullptr;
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
    const PersistClass* entry = FindPersistClass(stored);
    IDisplayPersist* made = entry != nullptr ? entry->create() : nullptr;
    if (made == nullptr) {
        return E_UNEXPECTED;
    }
    made->AddRef();
    if (FAILED(made->Load(keyPath, HKEY_CURRENT_USER))) {
        made->Release();
        return E_UNEXPECTED;
    }
    *object = made;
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
    IDisplayPersist* object = nullptr;
    if (FAILED(ZVGeneratePersistObjectFromPath(keyPath, &object, nullptr))) {
        return E_UNEXPECTED;
    }
    HRESULT result = object->Apply(0);
    object->Release();
    return result;
}
