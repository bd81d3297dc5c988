#include "card/driver_key_search.h"

#include <cstring>

#include "foundation/scoped_handle.h"

namespace {

constexpr DWORD kSearchAccess = KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE;
constexpr char kMarkName[] = "ZvapiTimeTicks";
// The longest path out holds, without its terminator.
constexpr size_t kMaxPath = 259;

} // namespace

bool CDriverKeySearch::Run(LPSTR out) {
    static const char* const kTrees[] = {"System\\CurrentControlSet\\Control\\Video",
                                         "System\\CurrentControlSet\\Services"};
    for (const char* tree : kTrees) {
        CKeyHandle key;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, tree, 0, kSearchAccess, key.Receive()) !=
            ERROR_SUCCESS) {
            continue;
        }
        path_ = tree;
        if (Search(key.Get())) {
            std::memcpy(out, path_.c_str(), path_.size() + 1);
            return true;
        }
    }
    return false;
}

bool CDriverKeySearch::Search(HKEY key) {
    const size_t length = path_.size();
    char name[260];
    for (DWORD index = 0;; ++index) {
        DWORD size = sizeof name;
        if (RegEnumKeyExA(key, index, name, &size, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            return false;
        }
        CKeyHandle subkey;
        if (length + 1 + size <= kMaxPath &&
            RegOpenKeyExA(key, name, 0, kSearchAccess, subkey.Receive()) == ERROR_SUCCESS) {
            path_.append(1, '\\').append(name, size);
            bool found = Search(subkey.Get());
            subkey.Reset();
            if (found) {
                return true; // path_ is the path of the key that holds the mark
            }
            path_.resize(length);
        }
        if (_stricmp(name, folder_) == 0 && TakeMark(key, name)) {
            return true;
        }
    }
}

bool CDriverKeySearch::TakeMark(HKEY key, LPCSTR name) const {
    CKeyHandle marked;
    if (RegOpenKeyExA(key, name, 0, KEY_WRITE | KEY_QUERY_VALUE, marked.Receive()) !=
        ERROR_SUCCESS) {
        return false;
    }
    DWORD value = 0, size = sizeof value;
    bool found = RegQueryValueExA(marked.Get(), kMarkName, nullptr, nullptr,
                                  reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
                 size == sizeof value && value == ticks_;
    if (found) {
        RegDeleteValueA(marked.Get(), kMarkName);
    }
    return found;
}
