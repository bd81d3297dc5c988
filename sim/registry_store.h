// The registry of the simulated machine: a tree of keys below the predefined roots, each key
// with its values. Names are compared without regard to case and keep the case they were made
// with. The store can be imported from and exported to REGEDIT4 text and saved to a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "sim/key_children.h"
#include "sim/length_tally.h"

namespace sim {

class FileFaults;

struct RegistryValue {
    std::string name; // empty for the default value
    uint32_t type = 0;
    std::vector<uint8_t> data;
};

struct RegistryKey {
    std::string name;
    std::string keyClass;              // set through RegistryStore::SetClass
    std::weak_ptr<RegistryKey> parent; // empty for a root and for a key that left the tree
    KeyChildren subkeys;               // changed through the store only
    std::vector<RegistryValue> values; // in insertion order; changed through the store only
    LengthTally valueNameLengths;
    LengthTally valueDataSizes;
    uint32_t depth = 0;      // levels below its root
    uint64_t lastWrite = 0;  // 100-nanosecond intervals since 1601, as a FILETIME counts
    bool isVolatile = false; // left out of exports and saved files
    bool readOnly = false;   // fault injection: writes at or below this key are refused
    bool deleted = false;    // set when the key leaves the tree; open handles then fail
};

class RegistryStore {
public:
    // The platform's limits: characters in one key name and in a value name, and levels below
    // a root.
    static constexpr size_t kMaxKeyNameLength = 255;
    static constexpr size_t kMaxValueNameLength = 16383;
    static constexpr uint32_t kMaxDepth = 512;
    // A key name within the limit, not empty and without a backslash or a zero.
    static bool IsValidKeyName(std::string_view name);
    static bool IsValidValueName(std::string_view name);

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
    std::shared_ptr<RegistryKey> Find(std::string_view fullPath);
    // Why keys cannot be made: a name the limits refuse, more levels than kMaxDepth, a read-only
    // key at or above the place, or a lasting key asked for below a volatile one.
    enum class CreateRefusal { kNone, kBadName, kTooDeep, kReadOnly, kMustBeVolatile };
    // Finds or creates a key by a full path; null when the root name is unknown or the path is
    // refused (then nothing is created).
    std::shared_ptr<RegistryKey> Create(std::string_view fullPath);
    // Finds the keys `names` below `from`, one below the other, and makes the missing ones (as
    // volatile keys when isVolatile). The whole path is checked before anything is made; a
    // refused one answers null with the reason in *refusal. *made tells whether a key was made.
    // Callers hold Lock().
    std::shared_ptr<RegistryKey> CreateBelow(const std::shared_ptr<RegistryKey>& from,
                                             const std::vector<std::string>& names, bool isVolatile,
                                             CreateRefusal* refusal, bool* made);
    // Removes a key and everything below it; false when there is no such key or it is a root.
    bool DeleteKey(std::string_view fullPath);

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
    static std::shared_ptr<RegistryKey> FindChild(const RegistryKey& key, std::string_view name);
    static void SetClass(RegistryKey& key, const std::string& keyClass);
    // Takes a key and its subtree out of the tree and marks them deleted.
    void RemoveKey(const std::shared_ptr<RegistryKey>& key);
    // True when the key or one of the keys above it is read-only.
    static bool IsReadOnly(const RegistryKey& key);
    static RegistryValue* FindValue(RegistryKey& key, std::string_view name);
    // Sets a value; an existing value keeps its place in the order.
    static void PutValue(RegistryKey& key, const std::string& name, uint32_t type,
                         std::vector<uint8_t> data);
    static bool RemoveValue(RegistryKey& key, std::string_view name);
    // Records a change of the key at the current time.
    static void Touch(RegistryKey& key);

    // REGEDIT4 text. Import merges the text into the store; on a malformed text, or one with a
    // name the format cannot hold or the limits refuse, it returns false with a message naming
    // the line, and the store is left as it was.
    bool ImportText(std::string_view text, std::string* error);
    // The whole store as REGEDIT4 text, volatile keys left out. A key or value whose name the
    // format cannot hold (a line break or a zero in it) is left out too; SaveFile refuses such a
    // store.
    std::string ExportText();

    // Files. Load replaces the store by the file's contents (a malformed file is refused with the
    // error and the store is left as it was); Save writes atomically (WriteAtomically: the old
    // file stays whole whatever step fails).
    bool LoadFile(const std::string& path, std::string* error);
    bool SaveFile(const std::string& path, std::string* error);
    // The faults the owning machine injects into file reads and writes; null for none.
    void SetFileFaults(const FileFaults* faults) { faults_ = faults; }

private:
    void MakeRoots();
    std::shared_ptr<RegistryKey> RootByName(std::string_view name);
    // Adds a subkey (which must not exist yet) in its sorted place; null when the name or the
    // new key's depth breaks the limits, or the parent is read-only.
    std::shared_ptr<RegistryKey> AddChild(const std::shared_ptr<RegistryKey>& parent,
                                          const std::string& name);
    bool WriteText(std::string& out, std::string* error);

    std::recursive_mutex lock_;
    const FileFaults* faults_ = nullptr;
    std::vector<std::pair<std::string, std::shared_ptr<RegistryKey>>> roots_;
};

} // namespace sim
