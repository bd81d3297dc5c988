#include "desktop/icon_layout.h"

#include "foundation/delete_key_tree.h"
#include "foundation/fixed_record.h"
#include "foundation/reg_key.h"

TZR_RECORD_SIZE(StoredIconPosition, 8);
TZR_RECORD_FIELD(StoredIconPosition, x, 0);
TZR_RECORD_FIELD(StoredIconPosition, y, 4);

HWND FindDesktopListView() {
    HWND progman = FindWindowA("ProgMan", nullptr);
    if (progman == nullptr) {
        return nullptr;
    }
    HWND view = GetTopWindow(progman);
    return view != nullptr ? GetTopWindow(view) : nullptr;
}

void SaveIconLayout(LPCSTR path, HKEY root, HWND listView) {
    LRESULT count = SendMessageA(listView, LVM_GETITEMCOUNT, 0, 0);
    DeleteKeyTree(root, path);
    CRegKey key;
    if (!key.Open(path, KEY_READ | KEY_WRITE, root, 1)) {
        return;
    }
    for (LRESULT i = 0; i < count; ++i) {
        char label[MAX_PATH] = {};
        LVITEMA item{};
        item.iSubItem = 0;
        item.pszText = label;
        item.cchTextMax = sizeof label;
        SendMessageA(listView, LVM_GETITEMTEXTA, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(&item));
        label[sizeof label - 1] = '\0';
        POINT position{};
        SendMessageA(listView, LVM_GETITEMPOSITION, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(&position));
        StoredIconPosition stored{position.x, position.y};
        key.WriteBinary(label, &stored, sizeof stored);
    }
}

void RestoreIconLayout(LPCSTR path, HKEY root, HWND listView) {
    CRegKey key;
    if (!key.Open(path, KEY_READ | KEY_WRITE, root, 0)) {
        return;
    }
    LONG style = GetWindowLongA(listView, GWL_STYLE);
    if ((style & LVS_AUTOARRANGE) != 0) {
        SetWindowLongA(listView, GWL_STYLE, style & ~LVS_AUTOARRANGE);
    }
    for (DWORD index = 0;; ++index) {
        char name[MAX_PATH] = {};
        DWORD nameLength = sizeof name;
        StoredIconPosition stored{};
        DWORD size = sizeof stored;
        DWORD type = REG_NONE;
        LONG status = RegEnumValueA(key.GetHandle(), index, name, &nameLength, nullptr, &type,
                                    reinterpret_cast<LPBYTE>(&stored), &size);
        // A value too long in name or data is passed over; any other failure (the key gone,
        // for one) would answer the same for every index, so it ends the walk.
        if (status == ERROR_MORE_DATA) {
            continue;
        }
        if (status != ERROR_SUCCESS) {
            break;
        }
        if (type != REG_BINARY || size != sizeof stored) {
            continue;
        }
        LVFINDINFOA find{};
        find.flags = LVFI_STRING;
        find.psz = name;
        LRESULT item = SendMessageA(listView, LVM_FINDITEMA, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(&find));
        if (item != -1) {
            SendMessageA(listView, LVM_SETITEMPOSITION, static_cast<WPARAM>(item),
                         MAKELPARAM(stored.x & 0xFFFF, stored.y & 0xFFFF));
        }
    }
    SetWindowLongA(listView, GWL_STYLE, style);
}
