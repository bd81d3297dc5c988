#include "desktop/shell_request.h"

#include <cstring>

HHOOK g_shellHook TZR_SHARED_DATA = nullptr;

namespace {

// The armed request: its kind (0 while none is armed) and its key path.
ULONG_PTR g_armedKind TZR_SHARED_DATA = 0;
char g_armedPath[kRequestSize] TZR_SHARED_DATA = {0};

} // namespace

void ArmRequest(ULONG_PTR kind, LPCSTR path) {
    DisarmRequest();
    size_t length = strnlen(path, kRequestSize);
    if (length >= kRequestSize) {
        return; // does not fit: nothing is armed
    }
    std::memcpy(g_armedPath, path, length + 1);
    g_armedKind = kind;
}

void DisarmRequest() {
    g_armedKind = 0;
    std::memset(g_armedPath, 0, sizeof g_armedPath);
}

bool RequestArmed() {
    return g_armedKind != 0;
}

LPCSTR AcceptRequest(const COPYDATASTRUCT* request) {
    if (request == nullptr || request->lpData == nullptr || request->cbData != kRequestSize ||
        (request->dwData != kRestoreRequest && request->dwData != kSaveRequest)) {
        return nullptr;
    }
    const char* path = static_cast<const char*>(request->lpData);
    if (std::memchr(path, '\0', request->cbData) == nullptr) {
        return nullptr;
    }
    if (g_armedKind == 0 || request->dwData != g_armedKind || std::strcmp(path, g_armedPath) != 0) {
        return nullptr;
    }
    return path;
}
