// The registry calls on the store of the installed simulated machine. Opened keys live in a
// handle table with the access they were opened with; the predefined roots are usable directly
// with full access. Every call holds the store's lock while it works.
#include "platform/host/registry.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/host/kernel.h"
#include "platform/host/registry_calls.h"
#include "sim/machine.h"
#include "sim/registry_store.h"

namespace {

std::atomic<unsigned long long> g_registryCalls{0};

using sim::RegistryKey;
using sim::RegistryStore;
using sim::RegistryValue;

constexpr REGSAM kGenericRead = 0x80000000;
constexpr REGSAM kGenericWrite = 0x40000000;
constexpr REGSAM kGenericExecute = 0x20000000;
constexpr REGSAM kGenericAll = 0x10000000;

struct OpenKey {
    std::shared_ptr<RegistryKey> key;
    REGSAM access = 0;
};

// The open handles of the process. Handle values count up and are never given out twice, so
// a closed handle, or one left from a machine that was replaced, is always recognised.
struct HandleTable {
    std::mutex lock;
    std::unordered_map<uintptr_t, OpenKey> keys;
    uintptr_t next = 0x1000;
};

HandleTable& Handles() {
    static HandleTable table;
    return table;
}

RegistryStore& Store() {
    return sim::Machine::Current().Registry();
}

bool IsNtLine() {
    return sim::Machine::Current().Version().platformId == VER_PLATFORM_WIN32_NT;
}

// The 32-bit value of a predefined root handle, or 0.
uint32_t PredefinedValue(HKEY handle) {
    for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS,
                      HKEY_CURRENT_CONFIG, HKEY_DYN_DATA}) {
        if (handle == root) {
            return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(root));
        }
    }
    return 0;
}

HKEY NewHandle(const std::shared_ptr<RegistryKey>& key, REGSAM access) {
    HandleTable& table = Handles();
    std::lock_guard<std::mutex> hold(table.lock);
    uintptr_t value = table.next;
    table.next += 4;
    table.keys[value] = {key, access};
    return reinterpret_cast<HKEY>(value);
}

// The key behind a handle. HKEY_DYN_DATA exists on the 9x line only.
LONG Resolve(HKEY handle, OpenKey& out) {
    if (uint32_t root = PredefinedValue(handle)) {
        if (handle == HKEY_DYN_DATA && IsNtLine()) {
            return ERROR_INVALID_HANDLE;
        }
        out.key = Store().Root(root);
        out.access = KEY_ALL_ACCESS;
        return out.key ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
    }
    {
        HandleTable& table = Handles();
        std::lock_guard<std::mutex> hold(table.lock);
        auto found = table.keys.find(reinterpret_cast<uintptr_t>(handle));
        if (found == table.keys.end()) {
            return ERROR_INVALID_HANDLE;
        }
        out = found->second;
    }
    return out.key->deleted ? ERROR_KEY_DELETED : ERROR_SUCCESS;
}

// Resolves a handle and checks that it was opened with the rights an operation needs.
LONG ResolveFor(HKEY handle, REGSAM needed, OpenKey& out) {
    LONG error = Resolve(handle, out);
    if (error == ERROR_SUCCESS && (out.access & needed) != needed) {
        error = ERROR_ACCESS_DENIED;
    }
    return error;
}

// Generic rights and MAXIMUM_ALLOWED become the key rights they stand for.
REGSAM MapAccess(REGSAM access) {
    REGSAM mapped =
        access & ~(kGenericRead | kGenericWrite | kGenericExecute | kGenericAll | MAXIMUM_ALLOWED);
    if (access & kGenericRead) {
        mapped |= KEY_READ;
    }
    if (access & kGenericWrite) {
        mapped |= KEY_WRITE;
    }
    if (access & kGenericExecute) {
        mapped |= KEY_EXECUTE;
    }
    if (access & (kGenericAll | MAXIMUM_ALLOWED)) {
        mapped |= KEY_ALL_ACCESS;
    }
    return mapped;
}

// Splits a subkey path into names. Empty names (doubled or trailing backslashes) are skipped;
// a leading backslash is refused on the NT line and ignored on the 9x line. A name longer than
// the platform's limit is refused.
LONG SplitSubKey(const char* subKey, std::vector<std::string>& names) {
    if (subKey == nullptr) {
        return ERROR_SUCCESS;
    }
    if (subKey[0] == '\\' && IsNtLine()) {
        return ERROR_BAD_PATHNAME;
    }
    for (const char* c = subKey; *c;) {
        const char* end = std::strchr(c, '\\');
        size_t length = end ? static_cast<size_t>(end - c) : std::strlen(c);
        if (length > RegistryStore::kMaxKeyNameLength) {
            return ERROR_INVALID_PARAMETER;
        }
        if (length) {
            names.emplace_back(c, length);
        }
        c += length;
        if (*c) {
            ++c;
        }
    }
    return ERROR_SUCCESS;
}

// Finds an existing key below `from` by a subkey path.
LONG Walk(const std::shared_ptr<RegistryKey>& from, const char* subKey,
          std::shared_ptr<RegistryKey>& found) {
    std::vector<std::string> names;
    if (LONG error = SplitSubKey(subKey, names)) {
        return error;
    }
    found = from;
    for (const std::string& name : names) {
        found = RegistryStore::FindChild(*found, name);
        if (!found) {
            return ERROR_FILE_NOT_FOUND;
        }
    }
    return ERROR_SUCCESS;
}

bool IsStringType(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// Copies a value's type and data out as the query calls do: a null buffer asks for the size, a
// short one gets ERROR_MORE_DATA with the size needed and nothing written.
LONG CopyData(const RegistryValue& value, LPDWORD type, LPBYTE data, LPDWORD size) {
    if (type) {
        *type = value.type;
    }
    DWORD needed = static_cast<DWORD>(value.data.size());
    if (data) {
        if (*size < needed) {
            *size = needed;
            return ERROR_MORE_DATA;
        }
        if (needed) {
            std::memcpy(data, value.data.data(), needed);
        }
        // As on the platform, a string stored without its terminator gets one when it fits.
        if (IsStringType(value.type) && needed < *size && (needed == 0 || data[needed - 1])) {
            data[needed] = 0;
        }
    }
    if (size) {
        *size = needed;
    }
    return ERROR_SUCCESS;
}

// Copies a name with its terminator into a buffer of `capacity` characters.
bool CopyName(const std::string& name, LPSTR buffer, DWORD capacity) {
    if (name.size() + 1 > capacity) {
        return false;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return true;
}

void SetFileTime(PFILETIME time, uint64_t value) {
    if (time) {
        time->dwLowDateTime = static_cast<DWORD>(value);
        time->dwHighDateTime = static_cast<DWORD>(value >> 32);
    }
}

} // namespace

LONG WINAPI RegOpenKeyA(HKEY key, LPCSTR subKey, PHKEY result) {
    ++g_registryCalls;
    if (result == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    std::lock_guard<std::recursive_mutex> hold(Store().Lock());
    *result = nullptr;
    OpenKey from;
    if (LONG error = Resolve(key, from)) {
        return error;
    }
    // No subkey hands back the same handle; the plain open takes no access mask.
    if (subKey == nullptr || *subKey == '\0') {
        *result = key;
        return ERROR_SUCCESS;
    }
    std::shared_ptr<RegistryKey> found;
    if (LONG error = Walk(from.key, subKey, found)) {
        return error;
    }
    *result = NewHandle(found, KEY_ALL_ACCESS);
    return ERROR_SUCCESS;
}

LONG WINAPI RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM access, PHKEY result) {
    ++g_registryCalls;
    if (result == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    std::lock_guard<std::recursive_mutex> hold(Store().Lock());
    *result = nullptr;
    OpenKey from;
    if (LONG error = Resolve(key, from)) {
        return error;
    }
    // No subkey of a predefined root gives the root back; of any other key, a new handle.
    if ((subKey == nullptr || *subKey == '\0') && PredefinedValue(key)) {
        *result = key;
        return ERROR_SUCCESS;
    }
    std::shared_ptr<RegistryKey> found;
    if (LONG error = Walk(from.key, subKey, found)) {
        return error;
    }
    *result = NewHandle(found, MapAccess(access));
    return ERROR_SUCCESS;
}

LONG WINAPI RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                            REGSAM access, LPSECURITY_ATTRIBUTES, PHKEY result,
                            LPDWORD disposition) {
    ++g_registryCalls;
    if (result == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    RegistryStore& store = Store();
    std::lock_guard<std::recursive_mutex> hold(store.Lock());
    *result = nullptr;
    if (reserved != 0) {
        return ERROR_INVALID_PARAMETER;
    }
    // Creation is not checked against the parent handle's access mask, as on the platform.
    OpenKey from;
    if (LONG error = Resolve(key, from)) {
        return error;
    }
    std::vector<std::string> names;
    if (LONG error = SplitSubKey(subKey, names)) {
        return error;
    }
    RegistryStore::CreateRefusal refusal = RegistryStore::CreateRefusal::kNone;
    bool created = false;
    std::shared_ptr<RegistryKey> current = store.CreateBelow(
        from.key, names, (options & REG_OPTION_VOLATILE) != 0, &refusal, &created);
    switch (refusal) {
    case RegistryStore::CreateRefusal::kNone:
        break;
    case RegistryStore::CreateRefusal::kReadOnly:
        return ERROR_ACCESS_DENIED;
    case RegistryStore::CreateRefusal::kMustBeVolatile:
        return ERROR_CHILD_MUST_BE_VOLATILE;
    case RegistryStore::CreateRefusal::kBadName:
    case RegistryStore::CreateRefusal::kTooDeep:
        return ERROR_INVALID_PARAMETER;
    }
    if (created) {
        RegistryStore::SetClass(*current, keyClass ? keyClass : "");
    }
    *result = NewHandle(current, MapAccess(access));
    if (disposition) {
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    }
    return ERROR_SUCCESS;
}

LONG WINAPI RegCloseKey(HKEY key) {
    ++g_registryCalls;
    std::lock_guard<std::recursive_mutex> hold(Store().Lock());
    if (PredefinedValue(key)) {
        return ERROR_SUCCESS;
    }
    HandleTable& table = Handles();
    std::lock_guard<std::mutex> holdTable(table.lock);
    return table.keys.erase(reinterpret_cast<uintptr_t>(key)) ? ERROR_SUCCESS
                                                              : ERROR_INVALID_HANDLE;
}

LONG WINAPI RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type,
                             LPBYTE data, LPDWORD dataSize) {
    ++g_registryCalls;
    if (reserved != nullptr || (data != nullptr && dataSize == nullptr)) {
        return ERROR_INVALID_PARAMETER;
    }
    std::lock_guard<std::recursive_mutex> hold(Store().Lock());
    OpenKey open;
    if (LONG error = ResolveFor(key, KEY_QUERY_VALUE, open)) {
        return error;
    }
    RegistryValue* value = RegistryStore::FindValue(*open.key, valueName ? valueName : "");
    if (value == nullptr) {
        return ERROR_FILE_NOT_FOUND;
    }
    return CopyData(*value, type, data, dataSize);
}

LONG WINAPI RegSetValueExA(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data,
                           DWORD dataSize) {
    ++g_registryCalls;
    std::lock_guard<std::recursive_mutex> hold(Store().Lock());
    OpenKey open;
    if (LONG error = ResolveFor(key, KEY_SET_VALUE, open)) {
        return error;
    }
    if (RegistryStore::IsReadOnly(*open.key)) {
        return ERROR_ACCESS_DENIED;
    }
    if (valueName && !RegistryStore::IsValidValueName(valueName)) {
        return ERROR_INVALID_PARAMETER;
    }
    if (data == nullptr && dataSize != 0) {
        return ERROR_NOACCESS;
    }
    std::vector<uint8_t> bytes;
    if (dataSize) {
        bytes.assign(data, data + dataSize);
    }
    RegistryStore::PutValue(*open.key, valueName ? valueName : "", type, std::move(bytes));
    return ERROR_SUCCESS;
}

LONG WINAPI RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD reserved,
                          LPSTR keyClass, LPDWORD classLength, PFILETIME lastWrite) {
    ++g_registryCalls;
    if (name == nullptr || nameLength == nullptr || reserved != nullptr ||
        (keyClass != nullptr && classLength == nullptr)) {
        return ERROR_INVALID_PARAMETER;
    }
    std::lock_guard<std::recursive_mutex> hold(Store().Lock());
    OpenKey open;
    if (LONG error = ResolveFor(key, KEY_ENUMERATE_SUB_KEYS, open)) {
        return error;
    }
    if (index >= open.key->subkeys.size()) {
        return ERROR_NO_MORE_ITEMS;
    }
    const RegistryKey& sub = *open.key->subkeys.At(index);
    // Nothing is copied unless everything fits.
    if (sub.name.size() + 1 > *nameLength ||
        (keyClass != nullptr && sub.keyClass.size() + 1 > *classLength)) {
        return ERROR_MORE_DATA;
    }
    CopyName(sub.name, name, *nameLength);
    *nameLength = static_cast<DWORD>(sub.name.size());
    if (keyClass) {
        CopyName(sub.keyClass, keyClass, *classLength);
        *classLength = static_cast<DWORD>(sub.keyClass.size());
    }
    SetFileTime(lastWrite, sub.lastWrite);
    return ERROR_SUCCESS;
}

LONG WINAPI RegEnumKeyA(HKEY key, DWORD index, LPSTR name, DWORD nameSize) {
    DWORD length = nameSize;
    return RegEnumKeyExA(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
}

LONG WINAPI RegEnumValueA(HKEY key, DWORD index, LPSTR valueName, LPDWORD valueNameLength,
                          LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
    ++g_registryCalls;
    if (valueName == nullptr || valueNameLength == nullptr || reserved != nullptr ||
        (data != nullptr && dataSize == nullptr)) {
        return ERROR_INVALID_PARAMETER;
    }
    std::lock_guard<std::recursive_mutex> hold(Store().Lock());
    OpenKey open;
    if (LONG error = ResolveFor(key, KEY_QUERY_VALUE, open)) {
        return error;
    }
    if (index >= open.key->values.size()) {
        return ERROR_NO_MORE_ITEMS;
    }
    const RegistryValue& value = open.key->values[index];
    // When the name or the data does not fit, nothing is copied and the name's length stays as
    // given; the type and the data size needed are still reported.
    DWORD needed = static_cast<DWORD>(value.data.size());
    if (value.name.size() + 1 > *valueNameLength || (data != nullptr && *dataSize < needed)) {
        if (type) {
            *type = value.type;
        }
        if (dataSize) {
            *dataSize = needed;
        }
        return ERROR_MORE_DATA;
    }
    CopyName(value.name, valueName, *valueNameLength);
    *valueNameLength = static_cast<DWORD>(value.name.size());
    return CopyData(value, type, data, dataSize);
}

LONG WINAPI RegQueryInfoKeyA(HKEY key, LPSTR keyClass, LPDWORD classLength, LPDWORD reserved,
                             LPDWORD subKeys, LPDWORD maxSubKeyLength, LPDWORD maxClassLength,
                             LPDWORD values, LPDWORD maxValueNameLength, LPDWORD maxValueLength,
                             LPDWORD securityDescriptor, PFILETIME lastWrite) {
    ++g_registryCalls;
    if (reserved != nullptr || (keyClass != nullptr && classLength == nullptr)) {
        return ERROR_INVALID_PARAMETER;
    }
    std::lock_guard<std::recursive_mutex> hold(Store().Lock());
    OpenKey open;
    if (LONG error = ResolveFor(key, KEY_QUERY_VALUE, open)) {
        return error;
    }
    const RegistryKey& info = *open.key;
    DWORD longestName = static_cast<DWORD>(info.subkeys.LongestName());
    DWORD longestClass = static_cast<DWORD>(info.subkeys.LongestClass());
    DWORD longestValueName = static_cast<DWORD>(info.valueNameLengths.Longest());
    DWORD longestData = static_cast<DWORD>(info.valueDataSizes.Longest());
    if (subKeys) {
        *subKeys = static_cast<DWORD>(info.subkeys.size());
    }
    if (maxSubKeyLength) {
        *maxSubKeyLength = longestName;
    }
    if (maxClassLength) {
        *maxClassLength = longestClass;
    }
    if (values) {
        *values = static_cast<DWORD>(info.values.size());
    }
    if (maxValueNameLength) {
        *maxValueNameLength = longestValueName;
    }
    if (maxValueLength) {
        *maxValueLength = longestData;
    }
    if (securityDescriptor) {
        *securityDescriptor = 0; // the simulated store keeps no security descriptors
    }
    SetFileTime(lastWrite, info.lastWrite);

    LONG result = ERROR_SUCCESS;
    if (classLength) {
        // A short class buffer gets ERROR_MORE_DATA and the class length without terminator.
        if (keyClass && !CopyName(info.keyClass, keyClass, *classLength)) {
            result = ERROR_MORE_DATA;
        }
        *classLength = static_cast<DWORD>(info.keyClass.size());
    }
    return result;
}

LONG WINAPI RegDeleteKeyA(HKEY key, LPCSTR subKey) {
    ++g_registryCalls;
    if (subKey == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    RegistryStore& store = Store();
    std::lock_guard<std::recursive_mutex> hold(store.Lock());
    // The handle's access mask plays no part in deleting below it.
    OpenKey from;
    if (LONG error = Resolve(key, from)) {
        return error;
    }
    std::shared_ptr<RegistryKey> target;
    if (LONG error = Walk(from.key, subKey, target)) {
        return error;
    }
    // A root, a key with subkeys and a read-only key stay.
    if (!target->parent.lock() || !target->subkeys.empty() || RegistryStore::IsReadOnly(*target)) {
        return ERROR_ACCESS_DENIED;
    }
    store.RemoveKey(target);
    return ERROR_SUCCESS;
}

LONG WINAPI RegDeleteValueA(HKEY key, LPCSTR valueName) {
    ++g_registryCalls;
    std::lock_guard<std::recursive_mutex> hold(Store().Lock());
    OpenKey open;
    if (LONG error = ResolveFor(key, KEY_SET_VALUE, open)) {
        return error;
    }
    if (RegistryStore::IsReadOnly(*open.key)) {
        return ERROR_ACCESS_DENIED;
    }
    return RegistryStore::RemoveValue(*open.key, valueName ? valueName : "") ? ERROR_SUCCESS
                                                                             : ERROR_FILE_NOT_FOUND;
}

unsigned long long HostRegistryCallCount() {
    return g_registryCalls.load();
}
