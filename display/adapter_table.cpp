#include "display/adapter_table.h"

#include <cstring>

#include "display/escape_routines.h"
#include "foundation/driver_description.h"
#include "foundation/platform_probes.h"

namespace {

// Copies text into a fixed field, cut to fit, always terminated.
void CopyCut(char (&field)[CAdapterTable::kTextSize], const char* text, size_t limit) {
    size_t length = strnlen(text, limit);
    if (length >= sizeof field) {
        length = sizeof field - 1;
    }
    std::memcpy(field, text, length);
    field[length] = '\0';
}

} // namespace

CAdapterTable::CAdapterTable() {
    std::memset(entries_, 0, sizeof entries_);
}

bool CAdapterTable::EnumAdapters(WORD* type, WORD* cursor) {
    if (*cursor == 0) {
        Build();
        if (count_ == 0) {
            return false;
        }
    }
    if (*cursor >= count_) {
        *cursor = kEndCursor;
        return true;
    }
    *type = entries_[*cursor].type;
    ++*cursor;
    return true;
}

bool CAdapterTable::FindNameByDescription(LPCSTR text, LPSTR name) const {
    for (DWORD i = 0; i < count_; ++i) {
        if (ContainsNoCase(entries_[i].description, text)) {
            std::memcpy(name, entries_[i].name, std::strlen(entries_[i].name) + 1);
            return true;
        }
    }
    return false;
}

void CAdapterTable::Build() {
    std::memset(entries_, 0, sizeof entries_);
    count_ = 0;
    bool anyDisplay = false;
    for (WORD display = 1; display <= kMaxEntries; ++display) {
        // The name with unit 0 first, then the display's own name.
        char name[kTextSize];
        FormatDisplayDeviceName(display, 0, name, sizeof name);
        CDeviceContext dc = OpenDisplayContext(name);
        if (!dc.IsValid()) {
            FormatDisplayDeviceName(display, -1, name, sizeof name);
            dc = OpenDisplayContext(name);
        }
        if (!dc.IsValid()) {
            break; // later displays are not probed
        }
        anyDisplay = true;
        if (Classify(dc.Get(), name)) {
            ++count_;
        }
    }
    if (!anyDisplay) {
        char name[kTextSize];
        FormatDisplayDeviceName(0, -1, name, sizeof name);
        CDeviceContext dc = OpenDisplayContext(name);
        if (dc.IsValid() && Classify(dc.Get(), name)) {
            ++count_;
        }
    }
}

bool CAdapterTable::Classify(HDC dc, LPCSTR name) {
    Entry& entry = entries_[count_];
    entry.name[0] = '\0';
    if (IsFamilyDriver(dc)) {
        entry.type = kFamilyDriver;
        CopyCut(entry.name, name, kTextSize);
        IdentityRecord identity;
        if (QueryIdentity(dc, &identity) != 0) {
            return false;
        }
        CopyCut(entry.description, identity.driverKeyPath, sizeof identity.driverKeyPath);
        return true;
    }
    if (FindKnownBoard() == kBoardOrbisline7) {
        entry.type = kKnownBoard;
        CopyCut(entry.name, name, kTextSize);
        entry.description[0] = '\0';
        return true;
    }
    entry.type = kNone;
    return false;
}
