#include "module/class_object.h"

#include <memory>
#include <new>

#include "include/tzrapi.h"
#include "objects/object_count.h"

HRESULT GetClassObject(std::span<const ClassEntry> table, REFCLSID classId, REFIID interfaceId,
                       LPVOID* object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    const ClassEntry* entry = FindClass(table, classId);
    if (entry == nullptr || entry->create == nullptr) {
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    std::unique_ptr<CClassFactory> factory(new (std::nothrow) CClassFactory(entry->create));
    if (!factory) {
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    if (SUCCEEDED(factory->QueryInterface(interfaceId, object))) {
        factory.release(); // the caller's reference owns it now
        return S_OK;
    }
    // Its count is still 0, so it is freed without a Release.
    *object = nullptr;
    return E_INVALIDARG;
}

HRESULT WINAPI DllGetClassObject(REFCLSID classId, REFIID interfaceId, LPVOID* object) {
    return GetClassObject(CreatableClasses(), classId, interfaceId, object);
}

HRESULT WINAPI DllCanUnloadNow() {
    return g_objectCount == 0 ? S_OK : S_FALSE;
}
