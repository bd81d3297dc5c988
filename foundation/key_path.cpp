#include "foundation/key_path.h"

LPCSTR LastBackslash(LPCSTR path) {
    LPCSTR last = nullptr;
    for (const unsigned char* at = reinterpret_cast<const unsigned char*>(path); *at != '\0';
         at = _mbsinc(at)) {
        if (*at == '\\') {
            last = reinterpret_cast<LPCSTR>(at);
        }
    }
    return last;
}
