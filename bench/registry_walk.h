// What a client does to read a tree of keys: per key, list it (RegEnumKeyExA), open it
// (RegOpenKeyExA with the given access), read its value "Value" and close it; depth first.
// Answers the number of keys visited below key.
#pragma once

#include "platform/win32.h"

inline int WalkSubkeys(HKEY key, REGSAM access) {
    int visited = 0;
    char name[MAX_PATH + 1];
    for (DWORD i = 0;; ++i) {
        DWORD length = sizeof name;
        if (RegEnumKeyExA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            return visited;
        }
        HKEY child = nullptr;
        if (RegOpenKeyExA(key, name, 0, access, &child) != ERROR_SUCCESS) {
            continue;
        }
        DWORD value = 0;
        DWORD size = sizeof value;
        RegQueryValueExA(child, "Value", nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size);
        visited += 1 + WalkSubkeys(child, access);
        RegCloseKey(child);
    }
}
