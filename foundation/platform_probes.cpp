#include "foundation/platform_probes.h"

#include <cstdio>
#include <string>

#include "foundation/config_manager_paths.h"
#include "foundation/scoped_handle.h"

namespace {

// "\\.\Display65535\Unit-2147483648" and its terminator fit.
char g_displayName[40];

// The platform class; laterMinor sets kOsNtLater apart from kOsNtNumbered.
WORD ClassifyPlatform(bool laterMinor) {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (!GetVersionExA(&info)) {
        return kOsUnknown;
    }
    if (info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS) {
        WORD build = LOWORD(info.dwBuildNumber);
        if (info.dwMinorVersion >= 1) {
            return kOs9xNumbered;
        }
        if (build < 1110) {
            return kOs9xFirst;
        }
        return build < 1998 ? kOs9xSecond : kOsUnknown;
    }
    if (info.dwPlatformId == VER_PLATFORM_WIN32_NT) {
        switch (info.dwMajorVersion) {
        case 0:
        case 1:
        case 2:
            return kOsUnknown;
        case 3:
            return kOsNt3;
        case 4:
            return kOsNt4;
        default:
            return laterMinor && info.dwMinorVersion != 0 ? kOsNtLater : kOsNtNumbered;
        }
    }
    return kOsUnknown;
}

std::string UpperCase(LPCSTR text) {
    std::string upper(text);
    _mbsupr(reinterpret_cast<unsigned char*>(upper.data()));
    return upper;
}

} // namespace

static_assert(sizeof(OSVERSIONINFOA) == 148, "the version record is 148 bytes");

WORD GetOsClass() {
    return ClassifyPlatform(false);
}

WORD GetOsClassEx() {
    return ClassifyPlatform(true);
}

bool HasNumberedDisplays(WORD osClass) {
    return osClass == kOs9xNumbered || osClass == kOsNtNumbered;
}

bool IsNt4OrNt5(WORD osClass) {
    return osClass == kOsNt4 || osClass == kOsNtNumbered;
}

int IsConfigManagerMissing() {
    if (IsNt4OrNt5(GetOsClass())) {
        return 0;
    }
    CKeyHandle key;
    if (RegOpenKeyExA(HKEY_DYN_DATA, kConfigManagerDevices, 0, KEY_READ, key.Receive()) !=
        ERROR_SUCCESS) {
        return 1;
    }
    return 0;
}

int DisplayNumberFromName(LPCSTR name) {
    if (!HasNumberedDisplays(GetOsClass())) {
        return 0;
    }
    for (int n = 1; n <= 3; ++n) {
        char display[16];
        std::snprintf(display, sizeof display, "\\\\.\\DISPLAY%d", n);
        if (ContainsNoCase(name, display)) {
            return n;
        }
    }
    return 0;
}

int UnitFromName(LPCSTR name) {
    if (!HasNumberedDisplays(GetOsClass())) {
        return -1;
    }
    if (ContainsNoCase(name, "UNIT0")) {
        return 0;
    }
    return ContainsNoCase(name, "UNIT1") ? 1 : -1;
}

bool FormatDisplayDeviceName(WORD display, int unit, LPSTR buffer, size_t capacity) {
    int length = 0;
    if (!HasNumberedDisplays(GetOsClass()) || display == 0) {
        length = std::snprintf(buffer, capacity, "DISPLAY");
    } else if (unit == -1) {
        length = std::snprintf(buffer, capacity, "\\\\.\\Display%d", display);
    } else {
        length = std::snprintf(buffer, capacity, "\\\\.\\Display%d\\Unit%d", display, unit);
    }
    if (length < 0 || static_cast<size_t>(length) >= capacity) {
        if (capacity > 0) {
            buffer[0] = '\0';
        }
        return false;
    }
    return true;
}

LPCSTR DisplayDeviceName(WORD display, int unit) {
    FormatDisplayDeviceName(display, unit, g_displayName, sizeof g_displayName);
    return g_displayName;
}

bool ContainsNoCase(LPCSTR text, LPCSTR sought) {
    std::string upperText = UpperCase(text);
    std::string upperSought = UpperCase(sought);
    return _mbsstr(reinterpret_cast<const unsigned char*>(upperText.c_str()),
                   reinterpret_cast<const unsigned char*>(upperSought.c_str())) != nullptr;
}

DWORD ClearBits(DWORD value, DWORD bits) {
    return value & ~bits;
}
