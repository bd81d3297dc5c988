// A holder of one open registry key with typed value readers and writers. The holder closes its
// key when it is destroyed or when it opens another. Results are 1 for success and 0 for failure.
#pragma once

#include "platform/win32.h"

class CRegKey {
public:
    CRegKey() = default;
    virtual ~CRegKey();
    CRegKey(const CRegKey&) = delete;
    CRegKey& operator=(const CRegKey&) = delete;

    // Opens (or, with create, creates) path below parent; a null parent means the key held now,
    // so a holder can step down to one of its subkeys. On failure the held key stays as it was.
    // Without create the platform's plain open is used, which does not take the access mask.
    int Open(LPCSTR path, DWORD access, HKEY parent, int create);
    void Close();
    // Whether path opens below root, by the same open as Open without create.
    static bool Exists(LPCSTR path, HKEY root);
    // Holds a key opened elsewhere (null holds none), closing the one held now.
    void Attach(HKEY key);
    HKEY GetHandle() const { return key_; }

    // Reads a value's data as text. On any failure, including data that does not fit the buffer
    // with its terminator, the default text (cut to the buffer) is copied instead and the result
    // is 0. The buffer always ends up terminated when it has room for one byte.
    int ReadString(LPCSTR name, LPSTR buffer, DWORD size, LPCSTR defaultText);
    int WriteString(LPCSTR name, LPCSTR text);
    // The value's data as a 32-bit number; a shorter value gives its bytes with the missing high
    // bytes 0. A missing value, a longer one or a failed read gives the default.
    LONG ReadNumber(LPCSTR name, LONG defaultValue);
    int WriteNumber(LPCSTR name, LONG number);
    int WriteBinary(LPCSTR name, const void* data, DWORD size);
    // The "CLSID" value, held as the class id's text form with braces.
    int ReadClassId(CLSID* classId);
    int WriteClassId(REFCLSID classId);

private:
    HKEY key_ = nullptr;
};
