// The names below a storage path: the subkeys of a registry key, or, with no registry root, the
// sections of a profile (INI) file. Each name is offered to Accept, which a derived class may
// override to filter; the names are kept in listing order until the next List or Clear.
#pragma once

#include "foundation/locked_list.h"
#include "platform/win32.h"

class CKeyLister {
public:
    CKeyLister();
    // Frees every name.
    virtual ~CKeyLister();
    CKeyLister(const CKeyLister&) = delete;
    CKeyLister& operator=(const CKeyLister&) = delete;

    // Nonzero keeps the name; the lister's own keeps every name.
    virtual int Accept(LPCSTR name);

    // The registry key the path is below, or 0 for a profile file.
    void SetRoot(HKEY root) { root_ = root; }
    // Lists the names below path (null: the stored path again). The result is 1 when the
    // storage opened (the registry key, the mode fallback's key, or the file's mapping), else 0.
    // A path longer than 259 characters is refused with 0 and leaves the stored path as it was.
    int List(LPCSTR path);
    // The walk over the names; each returns null at the end. The texts belong to the lister.
    LPCSTR First();
    LPCSTR Next();
    // Frees every name and empties the list.
    void Clear();

    // The stored path; a mode fallback leaves it lower-cased and rewritten.
    LPCSTR GetPath() const { return path_; }

private:
    int ListRegistry();
    int ListModeFallback();
    int ListProfileSections();
    // Offers the first length bytes of text to Accept and keeps a copy if accepted.
    void Offer(LPCSTR text, size_t length);

    CLockedList names_;
    char path_[MAX_PATH];
    HKEY root_;
};
