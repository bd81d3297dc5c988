#include "cardenum/enumeration_key.h"

#include <cstdio>

#include "foundation/driver_settings_root.h"

bool FormEnumerationKey(char (&path)[MAX_PATH]) {
    char root[kDriverRootSize] = {};
    // An unknown root leaves the buffer empty.
    GetDriverSettingsRoot(root);
    int written = std::snprintf(path, sizeof path, "%s\\CardEnum", root);
    if (written < 0 || static_cast<size_t>(written) >= sizeof path) {
        path[0] = '\0';
        return false;
    }
    return true;
}
