#include "foundation/driver_description.h"

#include "foundation/card_vxd_channel.h"
#include "foundation/platform_probes.h"
#include "foundation/reg_key.h"

namespace {

struct KnownBoard {
    WORD id;
    const char* name;
};
constexpr KnownBoard kKnownBoards[] = {{kBoardOrbisline7, "Orbisline 7"}};

constexpr DWORD kKeyPathSize = 128;
constexpr DWORD kDescriptionSize = 128;

} // namespace

int ReadDriverDescription(LPSTR buffer, DWORD size) {
    if (GetOsClass() == kOsNt4) {
        return 0;
    }
    char keyPath[kKeyPathSize] = {};
    CCardVxdChannel channel;
    if (!channel.IoControl(kIoctlDriverKeyPath, keyPath, sizeof keyPath)) {
        return 0;
    }
    keyPath[kKeyPathSize - 1] = '\0'; // the driver's answer need not be terminated
    CRegKey key;
    if (!key.Open(keyPath, KEY_READ, HKEY_LOCAL_MACHINE, 0)) {
        return 0;
    }
    return key.ReadString("DriverDesc", buffer, size, "");
}

WORD FindKnownBoard() {
    char description[kDescriptionSize];
    if (!ReadDriverDescription(description, sizeof description)) {
        return 0;
    }
    for (const KnownBoard& board : kKnownBoards) {
        if (ContainsNoCase(description, board.name)) {
            return board.id;
        }
    }
    return 0;
}
