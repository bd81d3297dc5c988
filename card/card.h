// A graphics card as seen through one display: it holds the card's devices (monitor, TV out,
// flat panel, video in) as children, finds them on the hardware, stores and restores them below
// a registry key, and answers questions about the card and its driver: the driver's
// description, the device kinds a display device may carry, the driver's registry key and the
// values of the adapter record the driver reports.
#pragma once

#include <optional>

#include "display/escape_records.h"
#include "objects/child_list.h"
#include "objects/component.h"

class CRegKey;

class CCard final : public CComponent<CCard, IDisplayNode> {
public:
    CCard() = default;
    explicit CCard(WORD displayNumber) : displayNumber_(displayNumber) {}

    // IDisplayNode
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* classId) override;
    HRESULT STDMETHODCALLTYPE EnumChildren(IDisplayDevice** child, DWORD* started) override;
    HRESULT STDMETHODCALLTYPE Clone(IDisplayNode** card) override;
    HRESULT STDMETHODCALLTYPE GetDriverDescription(LPSTR buffer, DWORD length) override;
    HRESULT STDMETHODCALLTYPE Reserved1(DWORD first, DWORD second) override;
    HRESULT STDMETHODCALLTYPE IsDeviceTypeSupported(LPCSTR displayName, REFIID device) override;
    HRESULT STDMETHODCALLTYPE GetDriverKeyPath(LPSTR buffer, DWORD length) override;
    HRESULT STDMETHODCALLTYPE GetProperty(DWORD index, DWORD_PTR* value) override;
    HRESULT STDMETHODCALLTYPE FindDriverKey(LPCSTR folder, LPSTR path) override;

    // IDisplayPersist
    HRESULT STDMETHODCALLTYPE Verify(DWORD flags, DWORD* reason) override;
    HRESULT STDMETHODCALLTYPE Load(LPCSTR path, HKEY root) override;
    HRESULT STDMETHODCALLTYPE Save(LPCSTR path, HKEY root) override;
    HRESULT STDMETHODCALLTYPE Apply(DWORD flags) override;
    HRESULT STDMETHODCALLTYPE ReadHardware(DWORD flags) override;

    // The display a stored card was saved for: the "DisplayNumber" of its open key, 0 to 3;
    // none when the key names none.
    static std::optional<WORD> StoredDisplay(CRegKey& key);

private:
    // The card's display device name with unit -1 (a module-wide text, see DisplayDeviceName).
    LPCSTR DisplayName() const;
    // Reads the adapter record of the display into the card; false (record unchanged) when the
    // driver does not answer.
    bool ReadAdapterRecord();
    // The 32-bit field at offset of the adapter record.
    DWORD AdapterWord(size_t offset) const;

    AdapterRecord adapter_{};
    char biosText_[1024] = {};
    WORD displayNumber_ = 0;
    CChildList children_;
};
