#include "foundation/reg_key.h"

#include <cstdio>
#include <cstring>

#include "foundation/multibyte_text.h"

namespace {

// Room for a class id's text form (38 characters) with its terminator, and to spare.
constexpr int kClassIdTextSize = 50;

int Succeeded(LONG status) {
    return status == ERROR_SUCCESS ? 1 : 0;
}

} // namespace

CRegKey::~CRegKey() {
    Close();
}

int CRegKey::Open(LPCSTR path, DWORD access, HKEY parent, int create) {
    if (parent == nullptr) {
        parent = key_;
    }
    if (parent == nullptr) {
        return 0;
    }
    HKEY opened = nullptr;
    LONG status;
    if (create) {
        status = RegCreateKeyExA(parent, path, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr,
                                 &opened, nullptr);
    } else if (path == nullptr || *path == '\0') {
        // The plain open of an empty path hands back the parent's own handle, which the holder
        // would then close as its own; a handle of the holder's own is opened instead.
        status = RegOpenKeyExA(parent, "", 0, access, &opened);
    } else {
        status = RegOpenKeyA(parent, path, &opened);
    }
    if (status != ERROR_SUCCESS) {
        return 0;
    }
    Close();
    key_ = opened;
    return 1;
}

void CRegKey::Close() {
    if (key_ != nullptr) {
        RegCloseKey(key_);
        key_ = nullptr;
    }
}

bool CRegKey::Exists(LPCSTR path, HKEY root) {
    CRegKey key;
    return key.Open(path, KEY_READ, root, 0) != 0;
}

void CRegKey::Attach(HKEY key) {
    Close();
    key_ = key;
}

int CRegKey::ReadString(LPCSTR name, LPSTR buffer, DWORD size, LPCSTR defaultText) {
    if (size == 0) {
        return 0;
    }
    DWORD length = size;
    if (RegQueryValueExA(key_, name, nullptr, nullptr, reinterpret_cast<LPBYTE>(buffer), &length) ==
            ERROR_SUCCESS &&
        length <= size) {
        // Stored text need not carry its terminator; add one where it fits.
        if (length > 0 && buffer[length - 1] == '\0') {
            return 1;
        }
        if (length < size) {
            buffer[length] = '\0';
            return 1;
        }
    }
    std::snprintf(buffer, size, "%s", defaultText ? defaultText : "");
    return 0;
}

int CRegKey::WriteString(LPCSTR name, LPCSTR text) {
    DWORD size = static_cast<DWORD>(std::strlen(text) + 1);
    return Succeeded(
        RegSetValueExA(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), size));
}

LONG CRegKey::ReadNumber(LPCSTR name, LONG defaultValue) {
    BYTE data[4] = {0, 0, 0, 0};
    DWORD size = sizeof data;
    if (RegQueryValueExA(key_, name, nullptr, nullptr, data, &size) != ERROR_SUCCESS) {
        return defaultValue;
    }
    DWORD number = static_cast<DWORD>(data[0]) | static_cast<DWORD>(data[1]) << 8 |
                   static_cast<DWORD>(data[2]) << 16 | static_cast<DWORD>(data[3]) << 24;
    return static_cast<LONG>(number);
}

int CRegKey::WriteNumber(LPCSTR name, LONG number) {
    DWORD stored = static_cast<DWORD>(number);
    BYTE data[4] = {static_cast<BYTE>(stored), static_cast<BYTE>(stored >> 8),
                    static_cast<BYTE>(stored >> 16), static_cast<BYTE>(stored >> 24)};
    return Succeeded(RegSetValueExA(key_, name, 0, REG_DWORD, data, sizeof data));
}

int CRegKey::WriteBinary(LPCSTR name, const void* data, DWORD size) {
    return Succeeded(
        RegSetValueExA(key_, name, 0, REG_BINARY, static_cast<const BYTE*>(data), size));
}

int CRegKey::ReadClassId(CLSID* classId) {
    char text[kClassIdTextSize] = {};
    if (!ReadString("CLSID", text, sizeof text, "")) {
        return 0;
    }
    WCHAR wide[kClassIdTextSize] = {};
    if (MultiByteToWideChar(CP_ACP, 0, text, -1, wide, kClassIdTextSize) == 0) {
        return 0;
    }
    CLSID parsed;
    if (FAILED(CLSIDFromString(wide, &parsed))) {
        return 0;
    }
    *classId = parsed;
    return 1;
}

int CRegKey::WriteClassId(REFCLSID classId) {
    char text[kClassIdTextSize] = {};
    if (!ClassIdText(classId, text, kClassIdTextSize)) {
        return 0;
    }
    return WriteString("CLSID", text);
}
