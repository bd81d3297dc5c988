// Looks at the registry, and clears up after a test, with the platform's calls alone, so that a
// test's check does not rely on the code it tests. Header-only: the client programs of the win32
// build use it too.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/win32.h"

inline bool KeyExists(HKEY root, const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

// The REG_DWORD value `name` of root\path; false when the key or a number value is missing.
inline bool ReadNumber(HKEY root, const std::string& path, const char* name, DWORD* number) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    DWORD type = REG_NONE;
    DWORD size = sizeof *number;
    LONG status =
        RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(number), &size);
    RegCloseKey(key);
    return status == ERROR_SUCCESS && type == REG_DWORD && size == sizeof *number;
}

// Writes the REG_DWORD value `name` of root\path, making the key when it is missing.
inline bool WriteNumber(HKEY root, const std::string& path, const char* name, DWORD number) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
        return false;
    }
    LONG status = RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                                 sizeof number);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

// Removes the value `name` of root\path; true when it was there.
inline bool DeleteValue(HKEY root, const std::string& path, const char* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) {
        return false;
    }
    LONG status = RegDeleteValueA(key, name);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

// Writes the REG_SZ value `name` of root\path, making the key when it is missing.
inline bool WriteText(HKEY root, const std::string& path, const char* name,
                      const std::string& text) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(root, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
        return false;
    }
    LONG status = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                 static_cast<DWORD>(text.size() + 1));
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

// The text value `name` of root\path; false when the key or a REG_SZ value is missing.
inline bool ReadText(HKEY root, const std::string& path, const char* name, std::string* value) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    char data[MAX_PATH + 1] = {};
    DWORD size = sizeof data - 1;
    DWORD type = REG_NONE;
    LONG status =
        RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(data), &size);
    RegCloseKey(key);
    if (status != ERROR_SUCCESS || type != REG_SZ) {
        return false;
    }
    *value = data;
    return true;
}

struct RegistryValue {
    std::string name;
    DWORD type;
    std::vector<BYTE> data;
    bool operator==(const RegistryValue&) const = default;
};

// The values of root\path in enumeration order (data up to 64 bytes); none when the key is
// missing.
inline std::vector<RegistryValue> ReadValues(HKEY root, const std::string& path) {
    std::vector<RegistryValue> values;
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return values;
    }
    for (DWORD i = 0;; ++i) {
        char name[MAX_PATH] = {};
        DWORD nameLength = sizeof name;
        BYTE data[64] = {};
        DWORD size = sizeof data;
        DWORD type = REG_NONE;
        if (RegEnumValueA(key, i, name, &nameLength, nullptr, &type, data, &size) !=
            ERROR_SUCCESS) {
            break;
        }
        values.push_back({name, type, std::vector<BYTE>(data, data + size)});
    }
    RegCloseKey(key);
    return values;
}

// The names of the subkeys of root\path in enumeration order; nothing when the key is missing.
inline std::optional<std::vector<std::string>> SubkeyNames(HKEY root, const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    char name[MAX_PATH + 1];
    for (DWORD i = 0; RegEnumKeyA(key, i, name, sizeof name) == ERROR_SUCCESS; ++i) {
        names.push_back(name);
    }
    RegCloseKey(key);
    return names;
}

// Removes parent\name and everything below it.
inline void RemoveTree(HKEY parent, const std::string& name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(parent, name.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) {
        return;
    }
    char child[MAX_PATH + 1];
    DWORD length = sizeof child;
    while (RegEnumKeyExA(key, 0, child, &length, nullptr, nullptr, nullptr, nullptr) ==
           ERROR_SUCCESS) {
        RemoveTree(key, child);
        length = sizeof child;
    }
    RegCloseKey(key);
    RegDeleteKeyA(parent, name.c_str());
}
