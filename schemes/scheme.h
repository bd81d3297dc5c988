// A scheme: a named snapshot of the settings of the machine's cards, each with its devices,
// together with the desktop icon layout that belongs to it. It is stored below the current
// user's schemes key, one subkey per scheme named after it, with one "CARD%d" subkey per card
// and the "Desktop" layout.
#pragma once

#include "include/tzrapi.h"
#include "objects/child_list.h"
#include "objects/component.h"

// The key below HKEY_CURRENT_USER that holds one subkey per stored scheme.
constexpr char kSchemesKey[] = ZV_SCHEMES_KEY;
// The name of the scheme built from the hardware.
constexpr char kSystemSchemeName[] = ZV_SYSTEM_SCHEME_NAME;

// The name field GetName hands out: 19 characters and a terminator.
constexpr size_t kSchemeNameField = ZV_SCHEME_NAME_FIELD;

class CScheme final : public CComponent<CScheme, ISchemeNode> {
public:
    CScheme() = default;

    // ISchemeNode. The name names the scheme's key below the schemes key; GetName gives as much
    // of it as the 20-byte field holds, cut at a character boundary.
    HRESULT STDMETHODCALLTYPE GetName(LPSTR name, DWORD unused) override;
    // Refused (E_UNEXPECTED, name unchanged) for null, for a name with a backslash (it would
    // name a key below another scheme's) and for a name longer than a stored path.
    HRESULT STDMETHODCALLTYPE SetName(LPCSTR name) override;
    HRESULT STDMETHODCALLTYPE EnumChildren(IDisplayNode** card, DWORD* cursor) override;
    HRESULT STDMETHODCALLTYPE Clone(ISchemeNode** scheme) override;
    // Deletes HKEY_CURRENT_USER\keyPath with everything below it. A path without a backslash
    // names no parent key to delete it from: E_UNEXPECTED.
    HRESULT STDMETHODCALLTYPE DeleteStored(LPCSTR keyPath) override;
    HRESULT STDMETHODCALLTYPE CardFromDisplay(LPCSTR displayName, IDisplayNode** card) override;
    HRESULT STDMETHODCALLTYPE CardFromDisplayEx(LPCSTR displayName, IDisplayNode** card,
                                                DWORD flags) override;

    // IDisplayPersist.
    HRESULT STDMETHODCALLTYPE Verify(DWORD flags, DWORD* reason) override;
    HRESULT STDMETHODCALLTYPE Load(LPCSTR path, HKEY root) override;
    HRESULT STDMETHODCALLTYPE Save(LPCSTR path, HKEY root) override;
    HRESULT STDMETHODCALLTYPE Apply(DWORD flags) override;
    HRESULT STDMETHODCALLTYPE ReadHardware(DWORD flags) override;

private:
    // The key path of a Load or Save: the path itself, or without one the scheme's default
    // place below the schemes key. False when there is none (an unnamed scheme) or it does not
    // fit a stored path.
    bool KeyPathFor(LPCSTR path, char (&keyPath)[kMaxStoredPath + 1]) const;
    // Takes the name from the last component of a path.
    void NameFromLeaf(LPCSTR path);
    void SetKeyName(LPCSTR name, size_t length);
    // Saves (save 1) or restores (0) the desktop layout below the schemes key and the name; an
    // unnamed scheme has no layout of its own.
    void SerializeDesktop(DWORD save) const;
    // Appends a card the caller holds a reference on; that reference goes.
    void AdoptCard(IDisplayNode* card);

    WORD displayNumber_ = 0;
    char name_[kSchemeNameField] = {};
    // The whole name, as the scheme's key below the schemes key is named.
    char keyName_[kMaxStoredPath + 1] = {};
    CChildList children_;
};
