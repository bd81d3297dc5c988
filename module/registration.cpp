#include "module/registration.h"

#include <cstdio>
#include <cstring>

#include "foundation/multibyte_text.h"
#include "foundation/reg_key.h"
#include "include/tzrapi.h"
#include "module/class_table.h"
#include "module/module_state.h"

namespace {

constexpr DWORD kWriteAccess = KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY;
constexpr char kServerKey[] = "InprocServer32";
// "CLSID\" and the class id's 38-character text form with its terminator fit.
constexpr int kClassKeySize = 50;
constexpr DWORD kFileNameSize = MAX_PATH + 1;

// "CLSID\{class id}" in ANSI; false when the class id has no text form.
bool ClassKeyPath(REFCLSID classId, char (&path)[kClassKeySize]) {
    constexpr char kPrefix[] = "CLSID\\";
    constexpr int kPrefixLength = sizeof kPrefix - 1;
    std::memcpy(path, kPrefix, kPrefixLength);
    return ClassIdText(classId, path + kPrefixLength, kClassKeySize - kPrefixLength);
}

HRESULT RegisterAll(BOOL registerClass) {
    for (const ClassEntry& entry : CreatableClasses()) {
        // A class that fails does not stop the others.
        RegisterClassKey(g_moduleInstance, *entry.classId, entry.displayName, registerClass);
    }
    return S_OK;
}

} // namespace

HRESULT RegisterClassKey(HINSTANCE instance, REFCLSID classId, LPCSTR displayName,
                         BOOL registerClass) {
    char classKey[kClassKeySize];
    if (!ClassKeyPath(classId, classKey)) {
        return E_UNEXPECTED;
    }
    if (!registerClass) {
        char serverKey[kClassKeySize + sizeof kServerKey];
        std::snprintf(serverKey, sizeof serverKey, "%s\\%s", classKey, kServerKey);
        bool serverDeleted = RegDeleteKeyA(HKEY_CLASSES_ROOT, serverKey) == ERROR_SUCCESS;
        bool classDeleted = RegDeleteKeyA(HKEY_CLASSES_ROOT, classKey) == ERROR_SUCCESS;
        return serverDeleted && classDeleted ? S_OK : E_UNEXPECTED;
    }
    CRegKey key;
    if (!key.Open(classKey, kWriteAccess, HKEY_CLASSES_ROOT, 1)) {
        return E_UNEXPECTED;
    }
    key.WriteString(nullptr, displayName);
    if (!key.Open(kServerKey, kWriteAccess, nullptr, 1)) {
        return E_UNEXPECTED;
    }
    if (instance == nullptr) {
        return E_UNEXPECTED;
    }
    // A name that fills the buffer may be cut short (and, on some platforms, unterminated):
    // it does not name the module.
    char fileName[kFileNameSize];
    DWORD length = GetModuleFileNameA(instance, fileName, kFileNameSize);
    if (length == 0 || length >= kFileNameSize) {
        return E_UNEXPECTED;
    }
    key.WriteString(nullptr, fileName);
    key.WriteString("ThreadingModel", "Apartment");
    return S_OK;
}

HRESULT WINAPI DllRegisterServer() {
    return RegisterAll(TRUE);
}

HRESULT WINAPI DllUnregisterServer() {
    return RegisterAll(FALSE);
}
