#include "schemes/scheme.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "card/card.h"
#include "display/escape_routines.h"
#include "foundation/com_ptr.h"
#include "foundation/delete_key_tree.h"
#include "foundation/driver_description.h"
#include "foundation/multibyte_text.h"
#include "foundation/platform_probes.h"
#include "foundation/reg_key.h"
#include "include/tzrapi.h"

namespace {

// A new card for the display number (count 0), as its primary interface; null when none can
// be made.
IDisplayNode* NewCard(WORD displayNumber) {
    return new (std::nothrow) CCard(displayNumber);
}

// A scheme's stored children are cards; Load makes each for display 1.
IUnknown* NewStoredCard(REFCLSID classId) {
    return IsEqualCLSID(classId, CLSID_Card) ? NewCard(1) : nullptr;
}

// A scheme's children are cards, held as their primary interface.
IDisplayNode* CardOf(IUnknown* child) {
    return static_cast<IDisplayNode*>(child);
}

// Whether the display of that name gives a device context with the family's driver on it.
bool HasFamilyDriver(LPCSTR displayName) {
    CDeviceContext dc = OpenDisplayContext(displayName);
    return dc.IsValid() && IsFamilyDriver(dc.Get());
}

// A new card for the display number with the caller's reference, and its persistence
// interface; both null when either cannot be had.
CComPtr<IDisplayPersist> MakeCard(WORD displayNumber, CComPtr<IDisplayNode>& card) {
    CComPtr<IDisplayPersist> persist;
    card.Reset(NewCard(displayNumber));
    if (card) {
        card->AddRef();
        persist = card.Query<IDisplayPersist>(IID_IDisplayPersist);
        if (!persist) {
            card.Reset();
        }
    }
    return persist;
}

} // namespace

HRESULT CScheme::GetName(LPSTR name, DWORD) {
    if (name == nullptr) {
        return E_UNEXPECTED;
    }
    std::memcpy(name, name_, std::strlen(name_) + 1);
    return S_OK;
}

HRESULT CScheme::SetName(LPCSTR name) {
    if (name == nullptr || LastBackslash(name) != nullptr) {
        return E_UNEXPECTED;
    }
    size_t length = std::strlen(name);
    if (length > kMaxStoredPath) {
        return E_UNEXPECTED;
    }
    SetKeyName(name, length);
    return S_OK;
}

void CScheme::SetKeyName(LPCSTR name, size_t length) {
    std::memmove(keyName_, name, length);
    keyName_[length] = '\0';
    size_t shown = FittingLength(keyName_, length, sizeof name_);
    std::memcpy(name_, keyName_, shown);
    std::memset(name_ + shown, 0, sizeof name_ - shown);
}

void CScheme::NameFromLeaf(LPCSTR path) {
    LPCSTR slash = LastBackslash(path);
    LPCSTR leaf = slash != nullptr ? slash + 1 : path;
    SetKeyName(leaf, std::strlen(leaf));
}

HRESULT CScheme::EnumChildren(IDisplayNode** card, DWORD* cursor) {
    if (card == nullptr) {
        return S_OK;
    }
    *card = nullptr;
    if (cursor == nullptr) {
        return E_UNEXPECTED;
    }
    IUnknown* child = children_.Step(cursor);
    if (child == nullptr) {
        return E_UNEXPECTED;
    }
    IDisplayNode* found = CardOf(child);
    found->AddRef();
    *card = found;
    return S_OK;
}

HRESULT CScheme::Clone(ISchemeNode** scheme) {
    if (scheme == nullptr) {
        return E_UNEXPECTED;
    }
    *scheme = nullptr;
    CScheme* copy = new (std::nothrow) CScheme;
    if (copy == nullptr) {
        return E_UNEXPECTED;
    }
    copy->AddRef();
    std::memcpy(copy->name_, name_, sizeof name_);
    std::memcpy(copy->keyName_, keyName_, sizeof keyName_);
    copy->displayNumber_ = displayNumber_;
    children_.CloneInto(copy->children_, [](IUnknown* child) -> IUnknown* {
        IDisplayNode* cardCopy = nullptr;
        return SUCCEEDED(CardOf(child)->Clone(&cardCopy)) ? cardCopy : nullptr;
    });
    *scheme = copy;
    return S_OK;
}

void CScheme::AdoptCard(IDisplayNode* card) {
    children_.Add(card);
    card->Release();
}

HRESULT CScheme::DeleteStored(LPCSTR keyPath) {
    LPCSTR slash = keyPath != nullptr ? LastBackslash(keyPath) : nullptr;
    if (slash == nullptr) {
        return E_UNEXPECTED;
    }
    std::string parent(keyPath, static_cast<size_t>(slash - keyPath));
    CRegKey key;
    if (!key.Open(parent.c_str(), KEY_ALL_ACCESS, HKEY_CURRENT_USER, 0)) {
        return E_UNEXPECTED;
    }
    DeleteKeyTree(key.GetHandle(), slash + 1);
    return S_OK;
}

HRESULT CScheme::CardFromDisplay(LPCSTR displayName, IDisplayNode** card) {
    return CardFromDisplayEx(displayName, card, 0);
}

HRESULT CScheme::CardFromDisplayEx(LPCSTR displayName, IDisplayNode** card, DWORD flags) {
    if (card == nullptr) {
        return E_UNEXPECTED;
    }
    *card = nullptr;
    if (displayName == nullptr) {
        return E_UNEXPECTED;
    }
    // The name may live in the module-wide display-name buffer, which the card reuses.
    const std::string name = displayName;
    displayNumber_ = static_cast<WORD>(DisplayNumberFromName(name.c_str()));
    if (!HasFamilyDriver(name.c_str())) {
        return E_UNEXPECTED;
    }
    CComPtr<IDisplayNode> made;
    CComPtr<IDisplayPersist> persist = MakeCard(displayNumber_, made);
    if (!persist) {
        return E_UNEXPECTED;
    }
    persist->ReadHardware(flags);
    *card = made.Detach();
    return S_OK;
}

HRESULT CScheme::Verify(DWORD flags, DWORD* reason) {
    if (FindKnownBoard() != 0 || !HasFamilyDriver(DisplayDeviceName(displayNumber_, 0))) {
        return E_UNEXPECTED;
    }
    CComPtr<IDisplayNode> card;
    CComPtr<IDisplayPersist> persist = MakeCard(displayNumber_, card);
    if (!persist) {
        return E_UNEXPECTED;
    }
    return persist->Verify(flags, reason);
}

bool CScheme::KeyPathFor(LPCSTR path, char (&keyPath)[kMaxStoredPath + 1]) const {
    int length = -1;
    if (path != nullptr) {
        length = std::snprintf(keyPath, sizeof keyPath, "%s", path);
    } else if (keyName_[0] != '\0') {
        length = std::snprintf(keyPath, sizeof keyPath, "%s\\%s", kSchemesKey, keyName_);
    }
    return length >= 0 && static_cast<size_t>(length) <= kMaxStoredPath;
}

HRESULT CScheme::Load(LPCSTR path, HKEY root) {
    char keyPath[kMaxStoredPath + 1];
    if (!KeyPathFor(path, keyPath)) {
        return E_UNEXPECTED;
    }
    if (path != nullptr) {
        NameFromLeaf(path);
    }
    if (root == nullptr) {
        root = HKEY_CURRENT_USER;
    }
    SetStoredPath(keyPath);
    if (!CRegKey::Exists(keyPath, root)) {
        children_.ReleaseAll();
        return E_UNEXPECTED;
    }
    children_.Load(keyPath, root, &NewStoredCard);
    return S_OK;
}

HRESULT CScheme::Save(LPCSTR path, HKEY root) {
    char keyPath[kMaxStoredPath + 1];
    if (!KeyPathFor(path, keyPath)) {
        return E_UNEXPECTED;
    }
    if (path != nullptr && keyName_[0] != '\0') {
        NameFromLeaf(path);
    }
    if (root == nullptr) {
        root = HKEY_CURRENT_USER;
    }
    SetStoredPath(keyPath);
    {
        CRegKey key;
        OpenObjectKey(key, keyPath, root, CLSID_Scheme, "Scheme");
    }
    SerializeDesktop(1);
    children_.Save(keyPath, root, "%s\\CARD%d");
    return S_OK;
}

HRESULT CScheme::Apply(DWORD) {
    children_.Apply();
    // The icons go back once every card has set its display modes.
    SerializeDesktop(0);
    return S_OK;
}

void CScheme::SerializeDesktop(DWORD save) const {
    if (keyName_[0] == '\0') {
        return;
    }
    std::string layout = std::string(kSchemesKey) + "\\" + keyName_ + "\\Desktop";
    ZVSerializeDesktopIcons(layout.c_str(), save);
}

HRESULT CScheme::ReadHardware(DWORD flags) {
    children_.ReleaseAll();
    const WORD osClass = GetOsClass();
    const WORD last = HasNumberedDisplays(osClass) ? 3 : 1;
    for (WORD display = 1; display <= last; ++display) {
        IDisplayNode* card = nullptr;
        if (FAILED(CardFromDisplayEx(DisplayDeviceName(display, 0), &card, flags)) &&
            FAILED(CardFromDisplayEx(DisplayDeviceName(display, -1), &card, flags))) {
            if (osClass == kOsNtNumbered && display == 1) {
                // The first display may answer only by the plain name.
                if (FAILED(CardFromDisplayEx(DisplayDeviceName(0, 0), &card, flags)) &&
                    FAILED(CardFromDisplayEx(DisplayDeviceName(0, -1), &card, flags))) {
                    return E_UNEXPECTED;
                }
            } else if (display == 1) {
                display = 2;
                if (FAILED(CardFromDisplayEx(DisplayDeviceName(display, -1), &card, flags))) {
                    return E_UNEXPECTED;
                }
            } else {
                return E_UNEXPECTED;
            }
        }
        AdoptCard(card);
    }
    return S_OK;
}
