// The interfaces every object of the system shares. Slot order is part of the binary contract:
// clients call these operations by slot number.
#pragma once

#include "include/zvcodes.h"
#include "include/zvdevices.h"
#include "include/zvids.h"
#include "platform/win32.h"

struct IDisplayDevice;

// Slots 3 to 8; answered by all six classes as their second interface.
struct IDisplayPersist : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Verify(DWORD flags, DWORD* reason) = 0;
    virtual HRESULT STDMETHODCALLTYPE Load(LPCSTR path, HKEY root) = 0;
    virtual HRESULT STDMETHODCALLTYPE Save(LPCSTR path, HKEY root) = 0;
    virtual HRESULT STDMETHODCALLTYPE Apply(DWORD flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE ReadHardware(DWORD flags) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetPath(LPSTR* path) = 0;
};

// The card's primary interface.
struct IDisplayNode : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetClassID(CLSID* classId) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumChildren(IDisplayDevice** child, DWORD* started) = 0;
    virtual HRESULT STDMETHODCALLTYPE Clone(IDisplayNode** card) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDriverDescription(LPSTR buffer, DWORD length) = 0;
    virtual HRESULT STDMETHODCALLTYPE Reserved1(DWORD first, DWORD second) = 0;
    virtual HRESULT STDMETHODCALLTYPE IsDeviceTypeSupported(LPCSTR displayName, REFIID device) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDriverKeyPath(LPSTR buffer, DWORD length) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetProperty(DWORD index, DWORD_PTR* value) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindDriverKey(LPCSTR folder, LPSTR path) = 0;
};

// The scheme's primary interface: same id as IDisplayNode, its own slots. Slot 10 is the
// scheme's deleting destructor, declared by the class after these slots.
struct ISchemeNode : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetName(LPSTR name, DWORD unused) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetName(LPCSTR name) = 0;
    virtual HRESULT STDMETHODCALLTYPE EnumChildren(IDisplayNode** card, DWORD* cursor) = 0;
    virtual HRESULT STDMETHODCALLTYPE Clone(ISchemeNode** scheme) = 0;
    virtual HRESULT STDMETHODCALLTYPE DeleteStored(LPCSTR keyPath) = 0;
    virtual HRESULT STDMETHODCALLTYPE CardFromDisplay(LPCSTR displayName, IDisplayNode** card) = 0;
    virtual HRESULT STDMETHODCALLTYPE CardFromDisplayEx(LPCSTR displayName, IDisplayNode** card,
                                                        DWORD flags) = 0;
};

// The devices' primary interface. The object's deleting destructor follows these slots as one
// slot (5); the monitor's table adds DeviceReserved after it (6).
struct IDisplayDevice : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetClassID(CLSID* classId) = 0;
    virtual HRESULT STDMETHODCALLTYPE Clone(IDisplayDevice** device) = 0;
};
