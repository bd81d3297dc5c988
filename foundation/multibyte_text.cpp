#include "foundation/multibyte_text.h"

#include "foundation/scoped_handle.h"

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

size_t FittingLength(LPCSTR text, size_t length, size_t size) {
    const unsigned char* start = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* at = start;
    while (static_cast<size_t>(at - start) < length) {
        const unsigned char* next = _mbsinc(at);
        if (static_cast<size_t>(next - start) > size - 1) {
            break;
        }
        at = next;
    }
    return static_cast<size_t>(at - start);
}

bool ClassIdText(REFCLSID classId, LPSTR text, int size) {
    CTaskMemory<OLECHAR> wide;
    if (FAILED(StringFromCLSID(classId, wide.Receive())) || !wide.IsValid()) {
        return false;
    }
    return WideCharToMultiByte(CP_ACP, 0, wide.Get(), -1, text, size, nullptr, nullptr) != 0;
}
