#include "foundation/profile_file.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

CProfileFile::CProfileFile() : fileName_{} {}

int CProfileFile::SetFileName(LPCSTR format, ...) {
    va_list arguments;
    va_start(arguments, format);
    int length = std::vsnprintf(fileName_, sizeof fileName_, format, arguments);
    va_end(arguments);
    if (length < 0 || static_cast<size_t>(length) >= sizeof fileName_) {
        std::memset(fileName_, 0, sizeof fileName_);
        return 0;
    }
    return 1;
}

DWORD CProfileFile::ReadString(LPCSTR section, LPCSTR key, LPSTR buffer, DWORD size,
                               LPCSTR defaultText) {
    if (fileName_[0] != '\0') {
        return GetPrivateProfileStringA(section, key, defaultText, buffer, size, fileName_);
    }
    if (size == 0) {
        return 0;
    }
    std::snprintf(buffer, size, "%s", defaultText ? defaultText : "");
    return static_cast<DWORD>(std::strlen(buffer));
}
