#include "cardenum/enumeration_key.h"

#include <cstdio>

#include "foundation/platform_probes.h"

namespace {

// INTERIM until the driver settings root is merged: its fixed roots, and none for the later NT
// releases, whose root is the driver's own key.
int GetDriverSettingsRoot(LPSTR out) {
    WORD osClass = GetOsClassEx();
    if (osClass == kOsNtLater) {
        out[0] = '\0';
        return 0;
    }
    std::snprintf(out, MAX_PATH, "%s",
                  osClass == kOsNt4 || osClass == kOsNtNumbered
                      ? "System\\CurrentControlSet\\Services\\lumora"
                      : "Software\\Lumora");
    return 1;
}

} // namespace

bool FormEnumerationKey(char (&path)[MAX_PATH]) {
    char root[MAX_PATH] = {};
    // An unknown root leaves the buffer empty.
    GetDriverSettingsRoot(root);
    int written = std::snprintf(path, sizeof path, "%s\\CardEnum", root);
    if (written < 0 || static_cast<size_t>(written) >= sizeof path) {
        path[0] = '\0';
        return false;
    }
    return true;
}
