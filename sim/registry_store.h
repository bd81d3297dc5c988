// The registry of the simulated machine: a tree of keys below the predefined roots, each key
// with its values. Names are compared without regard to case and keep the case they were made
// with. The store can be imported from and exported to REGEDIT4 text and saved to a file.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sim {

struct RegistryValue {
    std::string name; // empty for the default value
    uint32_t type = 0;
    std::vector<uint8_t> data;
};

struct RegistryKey {
    std::string name;
    RegistryKey* parent = nullptr;
    std::vector<std::shared_ptr<RegistryKey>> subkeys; // kept in case-insensitive sorted order
    std::vector<RegistryValue> values;                 // kept in insertion order
    bool readOnly = false; // fault injection: writes below this key are refused
    bool deleted = false;  // set when the key leaves the tree; open handles then fail
};

class RegistryStore {
public:
    RegistryStore();

    // The lock that guards the whole tree; the host registry calls hold it while they work.
    std::recursive_mutex& Lock() { return lock_; }

    // The root key of a predefined root, by its 32-bit value (0x80000000 ...), or null.
    // HKEY_CLASSES_ROOT is HKEY_LOCAL_MACHINE\Software\Classes.
    std::shared_ptr<RegistryKey> Root(uint32_t predefined);

    // Finds a key by a full path ("HKEY_LOCAL_MACHINE\Software\X"), or null.
    std::shared_ptr<RegistryKey> Find(const std::string& fullPath);
    // Finds or creates a key by a full path; null when the root name is unknown.
    std::shared_ptr<RegistryKey> Create(const std::string& fullPath);

    // Convenience for builders and tests.
    void SetString(const std::string& fullPath, const std::string& name, const std::string& text);
    void SetNumber(const std::string& fullPath, const std::string& name, uint32_t number);
    void SetBinary(const std::string& fullPath, const std::string& name,
                   const std::vector<uint8_t>& data);
    // Makes a key (and everything below it) refuse writes, creation and deletion.
    void SetReadOnly(const std::string& fullPath, bool readOnly);

    // REGEDIT4 text. Import merges the text into the store; on a malformed text it returns false
    // with a message naming the line, and the store is left as it was.
    bool ImportText(const std::string& text, std::string* error);
    std::string ExportText();

    // Files. Load replaces the store by the file's contents (a malformed file is refused with the
    // error and the store is left as it was); Save writes atomically.
    bool LoadFile(const std::string& path, std::string* error);
    bool SaveFile(const std::string& path, std::string* error);

private:
    std::recursive_mutex lock_;
    std::vector<std::pair<std::string, std::shared_ptr<RegistryKey>>> roots_;
};

} // namespace sim
