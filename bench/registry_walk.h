// Trees of keys for the registry benchmarks: their paths, how a builder fills them into the
// machine's store, and what a client does to read them.
#pragma once

#include <string>
#include <vector>

#include "platform/win32.h"
#include "sim/machine.h"
#include "sim/registry_store.h"

constexpr int kFanOut = 10; // a tree of N keys has log10(N) levels

// Paths of a tree of `count` keys with kFanOut subkeys to a key, relative to its top, each key
// after its parent; the names of one level are made out of their sorted order.
inline std::vector<std::string> TreePaths(int count) {
    std::vector<std::string> paths;
    std::vector<std::string> level{""};
    while (static_cast<int>(paths.size()) < count) {
        std::vector<std::string> next;
        for (const std::string& parent : level) {
            for (int i = 0; i < kFanOut && static_cast<int>(paths.size()) < count; ++i) {
                std::string path = (parent.empty() ? "" : parent + "\\") + "Node" +
                                   std::to_string((i * 7) % kFanOut);
                paths.push_back(path);
                next.push_back(path);
            }
        }
        level = std::move(next);
    }
    return paths;
}

// Makes a key with the value "Value" (1) for each path below the full path top.
inline void FillTree(const std::string& top, const std::vector<std::string>& relativePaths) {
    sim::RegistryStore& store = sim::Machine::Current().Registry();
    for (const std::string& path : relativePaths) {
        store.SetNumber(top + "\\" + path, "Value", 1);
    }
}

// What a client does to read a tree of keys: per key, list it (RegEnumKeyExA), open it
// (RegOpenKeyExA with the given access), read its value "Value" and close it; depth first.
// Answers the number of keys visited below key.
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
