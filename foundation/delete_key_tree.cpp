#include "foundation/delete_key_tree.h"

#include "foundation/scoped_handle.h"

void DeleteKeyTree(HKEY parent, LPCSTR name) {
    // The plain open of an empty name gives back the parent itself, whose subkeys would all go
    // and whose handle would be closed under its owner.
    if (name == nullptr || name[0] == '\0') {
        return;
    }
    CKeyHandle key;
    if (RegOpenKeyA(parent, name, key.Receive()) != ERROR_SUCCESS) {
        return;
    }
    DWORD count = 0;
    if (RegQueryInfoKeyA(key.Get(), nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
        count = 0;
    }
    for (DWORD i = count; i-- > 0;) {
        char child[MAX_PATH + 1];
        if (RegEnumKeyA(key.Get(), i, child, sizeof child) == ERROR_SUCCESS) {
            DeleteKeyTree(key.Get(), child);
        }
    }
    key.Reset();
    RegDeleteKeyA(parent, name);
}
