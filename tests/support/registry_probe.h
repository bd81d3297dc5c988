// Looks at the registry, and clears up after a test, with the platform's calls alone, so that a
// test's check does not rely on the code it tests. Header-only: the client programs of the win32
// build use it too.
#pragma once

#include <string>

#include "platform/win32.h"

inline bool KeyExists(HKEY root, const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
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
