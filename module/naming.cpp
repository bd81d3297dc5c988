#include <cstring>

#include "include/tzrapi.h"
#include "module/class_table.h"
#include "module/resource_version.h"

LPSTR WINAPI ZVGetResourceVersion(LPSTR buffer, DWORD length) {
    // A buffer of length 0 has no room even for the terminator, and a null one is no buffer:
    // nothing is written.
    if (length == 0 || buffer == nullptr) {
        return buffer;
    }
    _mbsnbcpy(reinterpret_cast<unsigned char*>(buffer),
              reinterpret_cast<const unsigned char*>(TZR_RESOURCE_VERSION), length - 1);
    buffer[length - 1] = '\0';
    return buffer;
}

HRESULT WINAPI ZVDisplayNameFromClassID(CLSID classId, LPSTR buffer, DWORD /*unused*/) {
    const ClassEntry* entry = FindClass(CreatableClasses(), classId);
    if (entry == nullptr || buffer == nullptr) {
        return E_UNEXPECTED;
    }
    std::strcpy(buffer, entry->shortName);
    return S_OK;
}
