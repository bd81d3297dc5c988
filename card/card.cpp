#include "card/card.h"

#include <cstring>
#include <initializer_list>
#include <new>

#include "card/device_kinds.h"
#include "card/driver_key_search.h"
#include "display/driver_key_path.h"
#include "display/escape_routines.h"
#include "foundation/com_ptr.h"
#include "foundation/driver_description.h"
#include "foundation/driver_settings_root.h"
#include "foundation/platform_probes.h"
#include "foundation/reg_key.h"

namespace {

// Where each property sits in the adapter record, and its width.
struct PropertyField {
    DWORD index;
    size_t offset;
    size_t width; // 4, or 2 for a field that is zero-extended
};
constexpr PropertyField kPropertyFields[] = {
    {1, 24, 4},  {2, 20, 4},  {3, 28, 4},  {4, 32, 4},  {5, 0, 4},    {6, 4, 4},
    {7, 8, 4},   {8, 12, 4},  {9, 16, 4},  {10, 36, 4}, {11, 40, 4},  {12, 44, 4},
    {14, 52, 4}, {16, 48, 4}, {17, 88, 2}, {18, 90, 2}, {20, 460, 4}, {21, 464, 4},
};
constexpr DWORD kBiosTextIndex = 15;
constexpr size_t kBiosTextOffset = 296;
constexpr size_t kBoardTypeOffset = 20;

// The value of a card's key that names the display it was saved for.
constexpr char kDisplayNumberValue[] = "DisplayNumber";
// The highest display number a card stands for (Display1 to Display3).
constexpr LONG kLastDisplayNumber = 3;

bool IsAnyOf(REFIID id, std::initializer_list<const IID*> ids) {
    for (const IID* candidate : ids) {
        if (IsEqualIID(id, *candidate)) {
            return true;
        }
    }
    return false;
}

} // namespace

HRESULT CCard::GetClassID(CLSID* classId) {
    if (classId == nullptr) {
        return E_UNEXPECTED;
    }
    *classId = CLSID_Card;
    return S_OK;
}

HRESULT CCard::EnumChildren(IDisplayDevice** child, DWORD* started) {
    if (started == nullptr) {
        return E_UNEXPECTED;
    }
    if (child == nullptr) {
        *started = 0;
        return S_OK;
    }
    IUnknown* device = children_.Step(started);
    if (device == nullptr) {
        return E_UNEXPECTED;
    }
    // A device's primary interface is its IDisplayDevice; asking for it adds the reference.
    return SUCCEEDED(device->QueryInterface(IID_IDisplayDevice, reinterpret_cast<void**>(child)))
               ? S_OK
               : E_UNEXPECTED;
}

HRESULT CCard::Clone(IDisplayNode** card) {
    if (card == nullptr) {
        return E_UNEXPECTED;
    }
    *card = nullptr;
    CCard* copy = new (std::nothrow) CCard;
    if (copy == nullptr) {
        return E_UNEXPECTED;
    }
    copy->AddRef();
    copy->displayNumber_ = displayNumber_;
    children_.CloneInto(copy->children_, [](IUnknown* child) -> IUnknown* {
        CComPtr<IDisplayDevice> device;
        CComPtr<IDisplayDevice> childCopy;
        if (FAILED(child->QueryInterface(IID_IDisplayDevice, device.ReceiveVoid())) ||
            FAILED(device->Clone(childCopy.Receive()))) {
            return nullptr;
        }
        return childCopy.Detach();
    });
    *card = copy;
    return S_OK;
}

HRESULT CCard::GetDriverDescription(LPSTR buffer, DWORD length) {
    if (buffer == nullptr || length == 0) {
        return E_UNEXPECTED;
    }
    return ReadDriverDescription(buffer, length) ? S_OK : E_UNEXPECTED;
}

HRESULT CCard::Reserved1(DWORD, DWORD) {
    return E_NOTIMPL;
}

HRESULT CCard::IsDeviceTypeSupported(LPCSTR displayName, REFIID device) {
    WORD osClass = GetOsClass();
    if (osClass != kOs9xNumbered && osClass <= kOsNt3) {
        // No video input on these platforms.
        return IsAnyOf(device, {&IID_IMonitorDevice, &IID_ITvOutDevice, &IID_IFlatPanelDevice})
                   ? S_OK
                   : E_UNEXPECTED;
    }
    if (displayName == nullptr) {
        return E_UNEXPECTED;
    }
    switch (UnitFromName(displayName)) {
    case -1:
        return S_OK;
    case 0:
        return IsAnyOf(device, {&IID_IMonitorDevice, &IID_IVideoInDevice}) ? S_OK : E_UNEXPECTED;
    case 1:
        return IsAnyOf(device, {&IID_ITvOutDevice, &IID_IFlatPanelDevice}) ? S_OK : E_UNEXPECTED;
    default:
        return E_UNEXPECTED;
    }
}

HRESULT CCard::GetDriverKeyPath(LPSTR buffer, DWORD length) {
    if (buffer == nullptr) {
        return E_UNEXPECTED;
    }
    CDeviceContext dc = OpenDisplayContext(DisplayName());
    if (!dc.IsValid()) {
        dc = OpenDisplayContext(DisplayDeviceName(displayNumber_, 0));
    }
    IdentityRecord identity{};
    if (!dc.IsValid() || QueryIdentity(dc.Get(), &identity) != 0) {
        return E_UNEXPECTED;
    }
    WORD osClass = GetOsClass();
    if (osClass >= kOsNt4 && identity.driverKeyPath[0] == '\0') {
        // The driver reports no key: its settings root and the folder of its board type. The
        // combined path must fit the caller's buffer too.
        char root[kDriverRootSize];
        char folder[kDriverRootSize];
        GetDriverSettingsRoot(root);
        GetBoardFolder(AdapterWord(kBoardTypeOffset), folder);
        size_t rootLength = std::strlen(root);
        size_t folderLength = std::strlen(folder);
        if (rootLength + 1 + folderLength >= length) {
            return E_UNEXPECTED;
        }
        std::memcpy(buffer, root, rootLength);
        buffer[rootLength] = '\\';
        std::memcpy(buffer + rootLength + 1, folder, folderLength + 1);
        return S_OK;
    }
    // An empty text answers E_UNEXPECTED here only for a zero length, as the root's check does.
    return CopyDriverKeyPath(identity, buffer, length, osClass) ? S_OK : E_UNEXPECTED;
}

HRESULT CCard::GetProperty(DWORD index, DWORD_PTR* value) {
    if (value == nullptr) {
        return E_UNEXPECTED;
    }
    if (index == kBiosTextIndex) {
        // The record's text runs at most to the record's end; the field always ends it.
        const char* text = reinterpret_cast<const char*>(adapter_.bytes) + kBiosTextOffset;
        size_t textLength = strnlen(text, sizeof adapter_.bytes - kBiosTextOffset);
        std::memcpy(biosText_, text, textLength);
        biosText_[textLength] = '\0';
        *value = reinterpret_cast<DWORD_PTR>(biosText_);
        return S_OK;
    }
    for (const PropertyField& field : kPropertyFields) {
        if (field.index == index) {
            if (field.width == 2) {
                WORD half = 0;
                std::memcpy(&half, adapter_.bytes + field.offset, sizeof half);
                *value = half;
            } else {
                *value = AdapterWord(field.offset);
            }
            return S_OK;
        }
    }
    return E_UNEXPECTED;
}

HRESULT CCard::FindDriverKey(LPCSTR folder, LPSTR path) {
    if (folder == nullptr || path == nullptr) {
        return E_UNEXPECTED;
    }
    DWORD ticks = timeGetTime();
    if (!WriteRegistryThroughDriver(DisplayName(), ticks, folder, "ZvapiTimeTicks")) {
        return E_UNEXPECTED;
    }
    return CDriverKeySearch(folder, ticks).Run(path) ? S_OK : E_UNEXPECTED;
}

HRESULT CCard::Verify(DWORD, DWORD* reason) {
    DWORD answer = 0;
    if (IsConfigManagerMissing()) {
        answer = REASON_NO_CONFIG_MANAGER;
    } else if (!ReadAdapterRecord()) {
        answer = REASON_NOT_USABLE;
    } else {
        return S_OK;
    }
    if (reason != nullptr) {
        *reason = answer;
    }
    return S_FALSE;
}

// A key that names the card's display (Save writes it) gives the card that display, and the
// devices are made for it as ReadHardware makes them, so that Apply reaches that display's
// hardware (display 0 is the plain "DISPLAY"). A key without one leaves the display number as it
// is, and the devices are made without one.
HRESULT CCard::Load(LPCSTR path, HKEY root) {
    if (path == nullptr || !SetStoredPath(path)) {
        return E_UNEXPECTED;
    }
    std::optional<WORD> stored;
    CRegKey key;
    if (root != nullptr && key.Open(path, KEY_READ, root, 0)) {
        stored = StoredDisplay(key);
    }
    key.Close();
    if (stored) {
        displayNumber_ = *stored;
    }
    children_.Load(path, root,
                   [stored](REFCLSID classId) { return MakeStoredDevice(classId, stored); });
    return S_OK;
}

std::optional<WORD> CCard::StoredDisplay(CRegKey& key) {
    const LONG stored = key.ReadNumber(kDisplayNumberValue, -1);
    if (stored < 0 || stored > kLastDisplayNumber) {
        return std::nullopt;
    }
    return static_cast<WORD>(stored);
}

HRESULT CCard::Save(LPCSTR path, HKEY root) {
    if (path == nullptr || !SetStoredPath(path)) {
        return E_UNEXPECTED;
    }
    if (root != nullptr) {
        CRegKey key;
        if (OpenObjectKey(key, path, root, CLSID_Card, "TZR")) {
            key.WriteNumber(kDisplayNumberValue, displayNumber_);
        }
    }
    children_.Save(path, root, "%s\\Device%d");
    return S_OK;
}

HRESULT CCard::Apply(DWORD) {
    children_.Apply();
    return S_OK;
}

HRESULT CCard::ReadHardware(DWORD flags) {
    if (!ReadAdapterRecord()) {
        return E_UNEXPECTED;
    }
    for (const DeviceKind& kind : DeviceKinds()) {
        if (flags != 0 && (flags & kind.selectFlags) == 0) {
            continue;
        }
        IUnknown* made = kind.makeFor(displayNumber_);
        if (made == nullptr) {
            continue;
        }
        made->AddRef();
        CComPtr<IUnknown> device(made);
        CComPtr<IDisplayPersist> persist = device.Query<IDisplayPersist>(IID_IDisplayPersist);
        if (!persist) {
            continue;
        }
        if (FAILED(persist->ReadHardware(0))) {
            DWORD reason = 0;
            if (persist->Verify(flags, &reason) == S_FALSE && reason == REASON_DEVICE_ABSENT) {
                continue; // the driver rejects the device outright
            }
        }
        children_.Add(device.Get());
    }
    return S_OK;
}

LPCSTR CCard::DisplayName() const {
    return DisplayDeviceName(displayNumber_, -1);
}

bool CCard::ReadAdapterRecord() {
    AdapterRecord adapter{};
    if (!ReadAdapterRecordByName(DisplayName(), &adapter)) {
        return false;
    }
    adapter_ = adapter;
    return true;
}

DWORD CCard::AdapterWord(size_t offset) const {
    DWORD word = 0;
    std::memcpy(&word, adapter_.bytes + offset, sizeof word);
    return word;
}
