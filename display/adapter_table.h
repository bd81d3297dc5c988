// Which of the machine's first three displays are driven by a display driver of the family this
// system works with, or sit on the known board, with the name each is opened by and, for the
// family's displays, the driver key path from the driver's identity record.
#pragma once

#include "platform/win32.h"

class CAdapterTable {
public:
    // Entry types.
    static constexpr WORD kNone = 0;
    static constexpr WORD kFamilyDriver = 1;
    static constexpr WORD kKnownBoard = 3;
    // The cursor after the last entry.
    static constexpr WORD kEndCursor = 0xFFFF;

    static constexpr int kMaxEntries = 3;
    static constexpr DWORD kTextSize = 256;

    struct Entry {
        WORD type;
        char name[kTextSize];
        char description[kTextSize];
    };

    CAdapterTable();

    // Cursor 0 rebuilds the table; an empty table answers false. A cursor below the count
    // gives that entry's type and moves on; one at or above it becomes kEndCursor (true, the
    // type not written).
    bool EnumAdapters(WORD* type, WORD* cursor);
    // Copies the name of the first entry whose description contains the text, without regard
    // to case; false, with the name unchanged, when none does. The name takes kTextSize bytes.
    bool FindNameByDescription(LPCSTR text, LPSTR name) const;

    DWORD GetCount() const { return count_; }
    const Entry& GetEntry(DWORD index) const { return entries_[index]; }

private:
    void Build();
    // Fills the entry at the count for the display; true when it was classified.
    bool Classify(HDC dc, LPCSTR name);

    Entry entries_[kMaxEntries];
    DWORD count_ = 0;
};
