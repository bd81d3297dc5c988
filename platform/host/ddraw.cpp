// DirectDrawCreate and the documented ids of the DirectDraw interfaces the system uses.
#include "platform/host/ddraw.h"

#include "platform/host/direct_draw_object.h"

extern "C" DECLSPEC_EXPORT const IID IID_IDirectDraw = {
    0x6C14DB80, 0xA733, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
extern "C" DECLSPEC_EXPORT const IID IID_IDirectDraw2 = {
    0xB3A6F3E0, 0x2B43, 0x11CF, {0xA2, 0xDE, 0x00, 0xAA, 0x00, 0xB9, 0x33, 0x56}};

HRESULT WINAPI DirectDrawCreate(GUID* device, LPDIRECTDRAW* directDraw, IUnknown* outer) {
    if (directDraw == nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    *directDraw = nullptr;
    if (outer != nullptr) {
        return CLASS_E_NOAGGREGATION;
    }
    if (device != nullptr) {
        return DDERR_INVALIDPARAMS;
    }
    return host::DirectDrawObject::Create(directDraw);
}
