// The working object of one card enumeration: the card list read from the registry, the walk
// over the 9x configuration manager's device list that finds present cards of the list, and the
// display adapter table that names the display of a present card.
#pragma once

#include "cardenum/card_record.h"
#include "display/adapter_table.h"
#include "foundation/reg_key.h"
#include "platform/win32.h"

class CCardEnumerator {
public:
    // The card list holds at most this many entries; later usable entries are left out.
    static constexpr int kMaxCards = 32;
    static constexpr DWORD kHardwareKeySize = 256;

    // enumerationKey: the enumeration key below HKEY_LOCAL_MACHINE, whose "CardList" is read.
    explicit CCardEnumerator(LPCSTR enumerationKey);
    CCardEnumerator(const CCardEnumerator&) = delete;
    CCardEnumerator& operator=(const CCardEnumerator&) = delete;

    // Reads the card list afresh and answers its count. With an array, copies the records into
    // it, at most capacity of them; the answer is then the number copied.
    int ReadCardList(CardRecord* out = nullptr, int capacity = 0);
    // Builds the display adapter table and starts the walk over the configuration manager's
    // devices at its first entry: the card-list index of the first present card, or -1.
    int StartPresentScan();
    // The card-list index of the next present device that matches an entry, or -1 when the
    // devices ran out. The hardware key is then the matching device's.
    int NextPresentCard();
    // Reads the "Driver" of the device-tree key HKEY_LOCAL_MACHINE\Enum\<hardware key> into
    // the buffer of size bytes, terminated; false when the key does not open or the text does
    // not fit with its terminator.
    bool ReadDevnodeDriver(LPSTR buffer, DWORD size) const;

    // The display whose driver key path contains the driver text, from the table that the
    // present scan built; false, with the name unchanged, when there is none.
    bool FindDisplay(LPCSTR driver, LPSTR name) const;

private:
    // Whether the configuration-manager entry, opened as key, is present card i's device.
    bool MatchesEntry(CRegKey& entry, int* index);
    // Whether the device-tree key of the hardware key agrees with the record's texts; false
    // also when the key does not open.
    bool MatchesDeviceTree(const CardRecord& record) const;

    char hardwareKey_[kHardwareKeySize];
    DWORD scanPosition_ = 0;
    CardRecord cards_[kMaxCards];
    int count_ = 0;
    CAdapterTable adapters_;
    char enumerationKey_[MAX_PATH];
};
