#include "foundation/key_lister.h"

#include <cstring>
#include <memory>
#include <new>

#include "foundation/reg_key.h"
#include "foundation/scoped_handle.h"

namespace {

char* TextOf(DWORD_PTR word) {
    return reinterpret_cast<char*>(word);
}

// The first occurrence of sought in text, or null; multibyte characters are kept whole.
char* FindText(char* text, const char* sought) {
    return reinterpret_cast<char*>(_mbsstr(reinterpret_cast<const unsigned char*>(text),
                                           reinterpret_cast<const unsigned char*>(sought)));
}

} // namespace

CKeyLister::CKeyLister() : path_{}, root_(nullptr) {}

CKeyLister::~CKeyLister() {
    Clear();
}

int CKeyLister::Accept(LPCSTR) {
    return 1;
}

int CKeyLister::List(LPCSTR path) {
    Clear();
    if (path != nullptr) {
        size_t length = std::strlen(path);
        if (length >= sizeof path_) {
            return 0;
        }
        std::memmove(path_, path, length + 1);
    }
    return root_ != nullptr ? ListRegistry() : ListProfileSections();
}

LPCSTR CKeyLister::First() {
    ListNode* node = names_.First();
    return node != nullptr ? TextOf(node->data) : nullptr;
}

LPCSTR CKeyLister::Next() {
    ListNode* node = names_.Next(nullptr);
    return node != nullptr ? TextOf(node->data) : nullptr;
}

void CKeyLister::Clear() {
    for (ListNode* node = names_.First(); node != nullptr; node = names_.First()) {
        DWORD_PTR word = node->data;
        delete[] TextOf(word);
        names_.RemoveData(word);
    }
}

void CKeyLister::Offer(LPCSTR text, size_t length) {
    std::unique_ptr<char[]> name(new (std::nothrow) char[length + 1]);
    if (!name) {
        return;
    }
    std::memcpy(name.get(), text, length);
    name[length] = '\0';
    if (!Accept(name.get())) {
        return;
    }
    DWORD_PTR word = reinterpret_cast<DWORD_PTR>(name.get());
    ListNode* node = names_.AddTail(word);
    if (node != nullptr && node->data == word) {
        name.release(); // the list holds it now; Clear frees it
    }
}

int CKeyLister::ListRegistry() {
    int result = 0;
    DWORD enumerated = 0;
    CRegKey key;
    if (key.Open(path_, KEY_READ, root_, 0)) {
        result = 1;
        char name[MAX_PATH + 1];
        while (RegEnumKeyA(key.GetHandle(), enumerated, name, sizeof name) == ERROR_SUCCESS) {
            ++enumerated;
            Offer(name, std::strlen(name));
        }
    }
    if (enumerated == 0 && ListModeFallback()) {
        result = 1;
    }
    return result;
}

// A mode key without subkeys takes its names from the key of the same mode at colour depth 8:
// the component after "\modes\" becomes "8", and that key's default value holds the names
// separated by commas and blanks.
int CKeyLister::ListModeFallback() {
    _mbslwr(reinterpret_cast<unsigned char*>(path_));
    static const char kModes[] = "\\modes\\";
    char* found = FindText(path_, kModes);
    if (found == nullptr) {
        return 0;
    }
    size_t start = static_cast<size_t>(found - path_) + sizeof kModes - 1;
    const char* rest = FindText(path_ + start, "\\");
    size_t restLength = rest != nullptr ? std::strlen(rest) : 0;
    // An empty component grows the path by one character; it must still fit.
    if (start + 1 + restLength >= sizeof path_) {
        return 0;
    }
    if (rest != nullptr) {
        std::memmove(path_ + start + 1, rest, restLength + 1);
    } else {
        path_[start + 1] = '\0';
    }
    path_[start] = '8';

    CRegKey key;
    if (!key.Open(path_, KEY_READ, root_, 0)) {
        return 0;
    }
    // A default value too long for its buffer reads as the empty default: no names.
    char value[MAX_PATH];
    key.ReadString("", value, sizeof value, "");
    const char* p = value;
    while (*p != '\0') {
        size_t skip = std::strspn(p, ", ");
        p += skip;
        size_t length = std::strcspn(p, ", ");
        if (length > 0) {
            Offer(p, length);
        }
        p += length;
    }
    return 1;
}

// Every "]" ends a name that starts just after the most recent "[" before it; a "]" with no "["
// before it ends no name. The scan stops at the first zero byte or at the end of the file.
int CKeyLister::ListProfileSections() {
    CFileHandle file(CreateFileA(path_, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid()) {
        return 0;
    }
    DWORD size = GetFileSize(file.Get(), nullptr);
    CKernelHandle mapping(CreateFileMappingA(file.Get(), nullptr, PAGE_READONLY, 0, size, nullptr));
    if (!mapping.IsValid()) {
        return 0;
    }
    CFileView view(MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, 0));
    if (view.IsValid()) {
        const char* text = static_cast<const char*>(view.Get());
        const char* open = nullptr;
        for (const char* p = text; p < text + size && *p != '\0'; ++p) {
            if (*p == '[') {
                open = p;
            } else if (*p == ']' && open != nullptr) {
                Offer(open + 1, static_cast<size_t>(p - open - 1));
            }
        }
    }
    return 1;
}
