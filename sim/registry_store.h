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
    std::string keyClass;              // the class given when the key was created
    std::weak_ptr<RegistryKey> parent; // empty for a root and for a key that left the tree
    std::vector<std::shared_ptr<RegistryKey>> subkeys; // kept in case-insensitive sorted order
    std::vector<RegistryValue> values;                 // kept in insertion order
    uint64_t lastWrite = 0;  // 100-nanosecond intervals since 1601, as a FILETIME counts
    bool isVolatile = false; // left out of exports and saved files
    bool readOnly = false;   // fault injection: writes at or below this key are refused
    bool deleted = false;    // set when the key leaves the tree; open handles then fail
};

class RegistryStore {
public:
    RegistryStore();
    // Keys still referenced from outside (open handles) are marked deleted and emptied.
    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    // The lock that guards the whole tree; the host registry calls hold it while they work.
    std::recursive_mutex& Lock() { return lock_; }

    // The root key of a predefined root, by its 32-bit value (0x80000000 ...), or null.
    // HKEY_CLASSES_ROOT is HKEY_LOCAL_MACHINE\Software\Classes (made again if it was removed).
    std::shared_ptr<RegistryKey> Root(uint32_t predefined);

    // Finds a key by a full path ("HKEY_LOCAL_MACHINE\Software\X"), or null.
    std::shared_ptr<RegistryKey> Find(const std::string& fullPath);
    // Finds or creates a key by a full path; null when the root name is unknown.
    std::shared_ptr<RegistryKey> Create(const std::string& fullPath);
    // Removes a key and everything below it; false when there is no such key or it is a root.
    bool DeleteKey(const std::string& fullPath);

    // Convenience for builders and tests.
    void SetString(const std::string& fullPath, const std::string& name, const std::string& text);
    void SetNumber(const std::string& fullPath, const std::string& name, uint32_t number);
    void SetBinary(const std::string& fullPath, const std::string& name,
                   const std::vector<uint8_t>& data);
    void SetValue(const std::string& fullPath, const std::string& name, uint32_t type,
                  const std::vector<uint8_t>& data);
    // Makes a key (and everything below it) refuse writes, creation and deletion.
    void SetReadOnly(const std::string& fullPath, bool readOnly);

    // Operations on keys already found, for the host registry calls (callers hold Lock()).
    static std::shared_ptr<RegistryKey> FindChild(const RegistryKey& key, const std::string& name);
    // Adds a subkey (which must not exist yet) in its sorted place.
    std::shared_ptr<RegistryKey> AddChild(const std::shared_ptr<RegistryKey>& parent,
                                          const std::string& name);
    // Takes a key and its subtree out of the tree and marks them deleted.
    void RemoveKey(const std::shared_ptr<RegistryKey>& key);
    // True when the key or one of the keys above it is read-only.
    static bool IsReadOnly(const RegistryKey& key);
    static RegistryValue* FindValue(RegistryKey& key, const std::string& name);
    // Sets a value; an existing value keeps its place in the order.
    static void PutValue(RegistryKey& key, const std::string& name, uint32_t type,
                         std::vector<uint8_t> data);
    static bool RemoveValue(RegistryKey& key, const std::string& name);
    // Records a change of the key at the current time.
    static void Touch(RegistryKey& key);

    // REGEDIT4 text. Import merges the text into the store; on a malformed text it returns false
    // with a message naming the line, and the store is left as it was.
    bool ImportText(const std::string& text, std::string* error);
    // The whole store as REGEDIT4 text, volatile keys left out. A key or value whose name the
    // format cannot hold (a line break in it) is left out too; SaveFile refuses such a store.
    std::string ExportText();

    // Files. Load replaces the store by the file's contents (a malformed file is refused with the
    // error and the store is left as it was); Save writes atomically (temporary file in the same
    // folder, flushed to the disk, then renamed over the old file, which a failure leaves alone).
    bool LoadFile(const std::string& path, std::string* error);
    bool SaveFile(const std::string& path, std::string* error);

private:
    struct Operation;
    static bool Parse(const std::string& text, std::vector<Operation>& operations,
                      std::string* error);
    void MakeRoots();
    std::shared_ptr<RegistryKey> RootByName(const std::string& name);
    void Apply(const std::vector<Operation>& operations);
    bool WriteText(std::string& out, std::string* error);

    std::recursive_mutex lock_;
    std::vector<std::pair<std::string, std::shared_ptr<RegistryKey>>> roots_;
};

} // namespace sim
