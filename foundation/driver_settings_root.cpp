#include "foundation/driver_settings_root.h"

#include <cstring>

#include "foundation/com_ptr.h"
#include "foundation/module_instance.h"
#include "foundation/platform_probes.h"
#include "include/zvinterfaces.h"

namespace {

// The module's own system-scheme export, reached by name on the module's instance handle: a
// load of the module by its bare name could pick up another file of that name.
typedef HRESULT(WINAPI* SystemSchemeExport)(ISchemeNode** scheme);

// The looked-up root; empty until a look-up succeeds, then kept for the module's life.
char g_rootCache[kDriverRootSize];
DWORD g_rootCacheInitialised;

void CopyText(LPSTR out, LPCSTR text) {
    std::memcpy(out, text, std::strlen(text) + 1);
}

SystemSchemeExport FindSystemSchemeExport() {
    FARPROC proc = GetProcAddress(g_moduleInstance, "ZVGetSystemScheme");
    // Through the generic function type, which every function pointer converts to and from.
    return reinterpret_cast<SystemSchemeExport>(reinterpret_cast<void (*)()>(proc));
}

// Whether the card of that display finds the driver's marked key; its path is then in out.
bool FindRootThrough(ISchemeNode* scheme, LPCSTR displayName, LPSTR out) {
    CComPtr<IDisplayNode> card;
    if (FAILED(scheme->CardFromDisplay(displayName, card.Receive())) || !card) {
        return false;
    }
    CComPtr<IDisplayPersist> persist = card.Query<IDisplayPersist>(IID_IDisplayPersist);
    DWORD reason = 0;
    if (!persist || FAILED(persist->Verify(0, &reason))) {
        return false;
    }
    persist.Reset();
    DWORD_PTR boardType = 0;
    if (FAILED(card->GetProperty(2, &boardType)) || boardType == 0) {
        return false;
    }
    char folder[kDriverRootSize];
    GetBoardFolder(static_cast<DWORD>(boardType), folder);
    return SUCCEEDED(card->FindDriverKey(folder, out));
}

} // namespace

int GetDriverSettingsRoot(LPSTR out) {
    switch (GetOsClassEx()) {
    case kOsNt4:
    case kOsNtNumbered:
        CopyText(out, "System\\CurrentControlSet\\Services\\lumora");
        return 1;
    case kOsNtLater:
        if (LookUpDriverRoot(out)) {
            return 1;
        }
        out[0] = '\0';
        return 0;
    default:
        CopyText(out, "Software\\Lumora");
        return 1;
    }
}

int GetBoardFolder(DWORD boardType, LPSTR out) {
    switch (boardType) {
    case 16:
    case 189:
        CopyText(out, "QUVO");
        break;
    case 20:
        CopyText(out, "LumoraSX");
        break;
    case 103:
        CopyText(out, "LumoraMX");
        break;
    default:
        CopyText(out, "UnusedRegistryKey");
        break;
    }
    return 1;
}

void ForgetDriverRoot() {
    g_rootCache[0] = '\0';
    g_rootCacheInitialised = 0;
}

int LookUpDriverRoot(LPSTR out) {
    if (g_rootCacheInitialised == 0) {
        g_rootCache[0] = '\0';
        g_rootCacheInitialised = 1;
    } else {
        CopyText(out, g_rootCache);
    }
    if (g_rootCache[0] != '\0') {
        return 1;
    }
    SystemSchemeExport systemScheme = FindSystemSchemeExport();
    if (systemScheme == nullptr) {
        return 0;
    }
    CComPtr<ISchemeNode> scheme;
    if ((systemScheme(scheme.Receive()) & 0xFFFF) != 0 || !scheme) {
        return 0;
    }
    static const char* const kDisplayNames[] = {"DISPLAY", "\\\\.\\DISPLAY1", "\\\\.\\DISPLAY2",
                                                "\\\\.\\DISPLAY3"};
    for (const char* name : kDisplayNames) {
        char path[kDriverRootSize] = {};
        if (FindRootThrough(scheme.Get(), name, path)) {
            CopyText(g_rootCache, path);
            CopyText(out, path);
            return 1;
        }
    }
    return 0;
}
