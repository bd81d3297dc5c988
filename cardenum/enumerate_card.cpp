// ZVEnumerateCard and ZVFetchEnumerateKey: the dynamic card list, one key per present card of
// the driver's card list, rebuilt from scratch by every enumeration. Present cards come from the
// PCI helper driver on NT 4 and NT 5, and from the configuration manager's device list on every
// other platform class.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "cardenum/card_enumerator.h"
#include "cardenum/enumeration_key.h"
#include "cardenum/pci_devices.h"
#include "foundation/delete_key_tree.h"
#include "foundation/platform_probes.h"
#include "foundation/reg_key.h"
#include "foundation/scoped_handle.h"
#include "include/tzrapi.h"

namespace {

constexpr char kDynamicList[] = "DynCardEnum";
constexpr DWORD kDriverSize = 256;

// An array of records from the non-throwing allocation, given back whole.
struct RecordsDeleter {
    void operator()(CardRecord* records) const { ::operator delete(records); }
};
using CRecordArray = std::unique_ptr<CardRecord[], RecordsDeleter>;

// Null when the memory is not there.
CRecordArray AllocateRecords(int count) {
    return CRecordArray(static_cast<CardRecord*>(
        ::operator new(static_cast<size_t>(count) * sizeof(CardRecord), std::nothrow)));
}

// Whether a present PCI device carries the card's ids; the helper writes its digits in lower
// case, the card list need not.
bool IsPresent(const CardRecord& card, const CardRecord* present, int count) {
    for (int k = 0; k < count; ++k) {
        if (_stricmp(present[k].vendorId, card.vendorId) == 0 &&
            _stricmp(present[k].deviceId, card.deviceId) == 0) {
            return true;
        }
    }
    return false;
}

// The card key's "Driver" as the device tree records it and the "Display" whose driver key
// it names. A device whose "Driver" does not read gets neither: there is nothing to name it.
void WriteDriverValues(const CCardEnumerator& enumerator, CRegKey& card) {
    char driver[kDriverSize];
    if (!enumerator.ReadDevnodeDriver(driver, sizeof driver)) {
        return;
    }
    card.WriteString("Driver", driver);
    // An empty driver text is contained in every driver key path.
    char display[CAdapterTable::kTextSize];
    if (driver[0] != '\0' && enumerator.FindDisplay(driver, display)) {
        card.WriteString("Display", display);
    }
}

// The list's present PCI devices, or none when the helper does not answer.
int ListPresentDevices(CRecordArray& present, bool* outOfMemory) {
    int count = ListPciDevices();
    if (count <= 0) {
        return 0;
    }
    present = AllocateRecords(count);
    if (!present) {
        *outOfMemory = true;
        return 0;
    }
    return std::max(ListPciDevices(present.get(), static_cast<DWORD>(count)), 0);
}

} // namespace

WORD WINAPI ZVEnumerateCard(void) {
    char enumerationKey[MAX_PATH];
    if (!FormEnumerationKey(enumerationKey)) {
        return ZV_ENUM_NO_CARD_LIST;
    }
    CCardEnumerator enumerator(enumerationKey);
    const bool pciLine = IsNt4OrNt5(GetOsClass());
    {
        CKeyHandle key;
        if (RegOpenKeyA(HKEY_LOCAL_MACHINE, enumerationKey, key.Receive()) == ERROR_SUCCESS) {
            DeleteKeyTree(key.Get(), kDynamicList);
        }
    }

    int cardCount = enumerator.ReadCardList();
    if (cardCount == 0) {
        return ZV_ENUM_NO_CARD_LIST;
    }
    CRecordArray cards = AllocateRecords(cardCount);
    if (!cards) {
        return ZV_ENUM_OUT_OF_MEMORY;
    }
    // The list is read again; it may have changed, but no more records come than fit.
    cardCount = enumerator.ReadCardList(cards.get(), cardCount);

    CRecordArray present;
    int presentCount = 0;
    int index = 0;
    if (pciLine) {
        bool outOfMemory = false;
        presentCount = ListPresentDevices(present, &outOfMemory);
        if (outOfMemory) {
            return ZV_ENUM_OUT_OF_MEMORY;
        }
    } else {
        index = enumerator.StartPresentScan();
        if (index == -1) {
            return ZV_ENUM_NO_PRESENT_CARD;
        }
    }

    char path[MAX_PATH + sizeof "\\DynCardEnum"];
    std::snprintf(path, sizeof path, "%s\\%s", enumerationKey, kDynamicList);
    char listClass[] = "CardEnumeration";
    CKeyHandle dynamicList;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, listClass, REG_OPTION_NON_VOLATILE,
                    KEY_READ | KEY_WRITE, nullptr, dynamicList.Receive(), nullptr);

    while (index != -1 && index < cardCount) {
        CardRecord& card = cards[index];
        ++card.instanceCount;
        // Name, Name(1), Name(2), ...: the name has at most 31 characters, the number 10 digits.
        char name[sizeof card.name + 16];
        if (card.instanceCount == 1) {
            std::snprintf(name, sizeof name, "%s", card.name);
        } else {
            std::snprintf(name, sizeof name, "%s(%d)", card.name,
                          static_cast<int>(card.instanceCount - 1));
        }
        if (pciLine && !IsPresent(card, present.get(), presentCount)) {
            ++index;
            continue;
        }
        char cardClass[] = "Card";
        HKEY created = nullptr;
        LONG status =
            RegCreateKeyExA(dynamicList.Get(), name, 0, cardClass, REG_OPTION_NON_VOLATILE,
                            KEY_READ | KEY_WRITE, nullptr, &created, nullptr);
        CRegKey cardKey;
        cardKey.Attach(created);
        if (!pciLine) {
            if (status != ERROR_SUCCESS && status != ERROR_INVALID_FUNCTION) {
                return ZV_ENUM_CREATE_FAILED;
            }
            if (status == ERROR_SUCCESS) {
                WriteDriverValues(enumerator, cardKey);
            }
        }
        cardKey.Close();
        index = pciLine ? index + 1 : enumerator.NextPresentCard();
    }
    return ZV_ENUM_DONE;
}

void WINAPI ZVFetchEnumerateKey(LPSTR buffer) {
    if (buffer == nullptr) {
        return;
    }
    char path[MAX_PATH];
    FormEnumerationKey(path);
    std::memcpy(buffer, path, std::strlen(path) + 1);
}
