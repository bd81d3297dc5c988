// REGEDIT4 text of registry keys below one root, read and written through the platform's
// registry calls: the form in which a stored scheme moves between machines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win32.h"

class RegText {
public:
    struct Value {
        std::string name; // empty for the default value ("@")
        DWORD type = REG_SZ;
        std::vector<uint8_t> data;
    };
    struct Key {
        std::string path; // full path, "HKEY_CURRENT_USER\..."
        std::vector<Value> values;
    };

    // The key below the root (HKEY_CURRENT_USER unless given) and everything below it; empty
    // when it does not exist.
    static std::vector<Key> Read(const std::string& path, HKEY root = HKEY_CURRENT_USER,
                                 const char* rootName = kRoot);
    static std::string Text(const std::vector<Key>& keys);
    // Parses REGEDIT4 text; a CommandError (bad input) naming the line when it is malformed or
    // asks for a deletion.
    static std::vector<Key> Parse(const std::string& text, const std::string& source);
    // Writes the keys below HKEY_CURRENT_USER (their paths must start with it); a CommandError
    // when the registry refuses.
    static void Write(const std::vector<Key>& keys);

    static constexpr const char* kRoot = "HKEY_CURRENT_USER";
};
