#include "cardenum/card_enumerator.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/config_manager_paths.h"
#include "foundation/reg_key.h"
#include "foundation/scoped_handle.h"

namespace {

// Subkey names as the registry lists them here.
constexpr DWORD kNameSize = 256;
constexpr DWORD kMfgSize = 64;
constexpr DWORD kDescriptionSize = 128;

} // namespace

CCardEnumerator::CCardEnumerator(LPCSTR enumerationKey) {
    hardwareKey_[0] = '\0';
    std::memset(cards_, 0, sizeof cards_);
    std::snprintf(enumerationKey_, sizeof enumerationKey_, "%s", enumerationKey);
}

int CCardEnumerator::ReadCardList(CardRecord* out, int capacity) {
    count_ = 0;
    char path[MAX_PATH + sizeof "\\CardList"];
    std::snprintf(path, sizeof path, "%s\\CardList", enumerationKey_);
    CKeyHandle list;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE,
                      list.Receive()) != ERROR_SUCCESS) {
        return 0;
    }
    char name[kNameSize];
    for (DWORD index = 0;
         count_ < kMaxCards && RegEnumKeyA(list.Get(), index, name, sizeof name) == ERROR_SUCCESS;
         ++index) {
        CardRecord& record = cards_[count_];
        std::memset(&record, 0, sizeof record);
        // A name that does not fit its field is refused, not cut: the card key would carry
        // another name than its entry.
        size_t length = std::strlen(name);
        if (length >= sizeof record.name) {
            continue;
        }
        CRegKey entry;
        if (!entry.Open(name, KEY_QUERY_VALUE, list.Get(), 0) ||
            !entry.ReadString("VendorID", record.vendorId, sizeof record.vendorId, "") ||
            !entry.ReadString("DeviceID", record.deviceId, sizeof record.deviceId, "")) {
            continue;
        }
        std::memcpy(record.name, name, length + 1);
        entry.ReadString("Mfg", record.manufacturer, kMfgSize, "");
        entry.ReadString("DeviceDesc", record.description, kDescriptionSize, "");
        ++count_;
    }
    if (out == nullptr) {
        return count_;
    }
    int copied = std::clamp(count_, 0, std::max(capacity, 0));
    std::memcpy(out, cards_, copied * sizeof(CardRecord));
    return copied;
}

int CCardEnumerator::StartPresentScan() {
    WORD type = 0;
    WORD cursor = 0;
    adapters_.EnumAdapters(&type, &cursor);
    scanPosition_ = 0;
    return NextPresentCard();
}

int CCardEnumerator::NextPresentCard() {
    CKeyHandle devices;
    if (RegOpenKeyExA(HKEY_DYN_DATA, kConfigManagerDevices, 0,
                      KEY_ENUMERATE_SUB_KEYS | KEY_QUERY_VALUE,
                      devices.Receive()) != ERROR_SUCCESS) {
        return -1;
    }
    char name[kNameSize];
    while (RegEnumKeyA(devices.Get(), scanPosition_, name, sizeof name) == ERROR_SUCCESS) {
        ++scanPosition_;
        CRegKey entry;
        if (!entry.Open(name, KEY_QUERY_VALUE, devices.Get(), 0)) {
            continue;
        }
        int index = -1;
        if (MatchesEntry(entry, &index)) {
            return index;
        }
    }
    return -1;
}

bool CCardEnumerator::MatchesEntry(CRegKey& entry, int* index) {
    // Without a readable hardware key the entry names no device; the key is then empty.
    if (!entry.ReadString("HardWareKey", hardwareKey_, sizeof hardwareKey_, "")) {
        return false;
    }
    // Monitors carry their display adapter's ids in their hardware key.
    if (std::strstr(hardwareKey_, "MONITOR\\") != nullptr) {
        return false;
    }
    for (int i = 0; i < count_; ++i) {
        char pattern[sizeof "VEN_&DEV_" + 2 * sizeof cards_[i].vendorId];
        std::snprintf(pattern, sizeof pattern, "VEN_%s&DEV_%s", cards_[i].vendorId,
                      cards_[i].deviceId);
        if (std::strstr(hardwareKey_, pattern) == nullptr) {
            continue;
        }
        // An entry is compared with the first card whose ids it carries, and no other.
        if (!MatchesDeviceTree(cards_[i])) {
            return false;
        }
        *index = i;
        return true;
    }
    return false;
}

bool CCardEnumerator::MatchesDeviceTree(const CardRecord& record) const {
    CRegKey device;
    if (!device.Open(DeviceTreePath(hardwareKey_).c_str(), KEY_QUERY_VALUE, HKEY_LOCAL_MACHINE,
                     0)) {
        return false;
    }
    char text[kDescriptionSize];
    if (record.manufacturer[0] != '\0' && device.ReadString("Mfg", text, kMfgSize, "") &&
        _stricmp(text, record.manufacturer) != 0) {
        return false;
    }
    if (record.description[0] != '\0' &&
        device.ReadString("DeviceDesc", text, kDescriptionSize, "")) {
        return _stricmp(text, record.description) == 0;
    }
    return true;
}

bool CCardEnumerator::ReadDevnodeDriver(LPSTR buffer, DWORD size) const {
    CRegKey device;
    return device.Open(DeviceTreePath(hardwareKey_).c_str(), KEY_QUERY_VALUE, HKEY_LOCAL_MACHINE,
                       0) &&
           device.ReadString("Driver", buffer, size, "");
}

bool CCardEnumerator::FindDisplay(LPCSTR driver, LPSTR name) const {
    return adapters_.FindNameByDescription(driver, name);
}
