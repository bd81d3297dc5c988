// A named profile (INI) file with a string reader.
#pragma once

#include "platform/win32.h"

class CProfileFile {
public:
    CProfileFile();
    virtual ~CProfileFile() = default;

    // Formats the file name by the printf rules. A name longer than 259 characters is refused:
    // the file name becomes empty and the result is 0 (a cut name would name another file).
    int SetFileName(LPCSTR format, ...);
    LPCSTR GetFileName() const { return fileName_; }

    // The platform's profile-string read on the named file: the entry's text, or the default
    // when the section or key is absent, cut to the buffer; the result is the number of
    // characters copied. Without a file name the default is copied.
    DWORD ReadString(LPCSTR section, LPCSTR key, LPSTR buffer, DWORD size, LPCSTR defaultText);

private:
    char fileName_[MAX_PATH];
};
