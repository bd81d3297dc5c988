// On the host the library is linked into the program; an export it does not have is simply not
// found among the loaded symbols.
#include "tools/zvctl/export_lookup.h"

#include <dlfcn.h>

void* LookUpExport(const char* name) {
    return dlsym(RTLD_DEFAULT, name);
}
