// On Windows the module is loaded once by name, from the program's folder first as the loader
// searches, and stays loaded until the process ends.
#include "tools/zvctl/export_lookup.h"

#include "platform/win32.h"

void* LookUpExport(const char* name) {
    static HMODULE module = LoadLibraryA("tzrapi.dll");
    if (module == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<void*>(GetProcAddress(module, name));
}
