#include "cardenum/pci_devices.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "cardenum/helper_service.h"
#include "cardenum/pci_device_record.h"
#include "foundation/scoped_handle.h"

namespace {

// The helper's requests: CTL_CODE(0x22, 0x801 and 0x802, METHOD_BUFFERED, FILE_ANY_ACCESS).
constexpr DWORD kPciCountCode = 0x222004;
constexpr DWORD kPciRecordsCode = 0x222008;

// "%SystemDir%\Drivers\tzrpci.sys"; false when the system directory or the path does not fit,
// since a cut path would name another file.
bool HelperImagePath(char (&path)[MAX_PATH]) {
    char systemDirectory[MAX_PATH];
    UINT length = GetSystemDirectoryA(systemDirectory, sizeof systemDirectory);
    if (length == 0 || length >= sizeof systemDirectory) {
        return false;
    }
    int written = std::snprintf(path, sizeof path, "%s\\Drivers\\tzrpci.sys", systemDirectory);
    return written > 0 && static_cast<size_t>(written) < sizeof path;
}

void FillRecord(CardRecord& record, const PciDeviceRecord& device) {
    std::memset(&record, 0, sizeof record);
    // Ids are 16 bits wide; the mask keeps the texts to the four digits their fields hold.
    std::snprintf(record.vendorId, sizeof record.vendorId, "%04x",
                  static_cast<unsigned>(device.vendorId & 0xFFFF));
    std::snprintf(record.deviceId, sizeof record.deviceId, "%04x",
                  static_cast<unsigned>(device.deviceId & 0xFFFF));
}

// Asks the helper's device, once the service runs.
int QueryHelper(CardRecord* out, DWORD capacity) {
    CFileHandle device(CreateFileA("\\\\.\\TZRPCI0", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!device.IsValid()) {
        return -1;
    }
    DWORD count = 0;
    DWORD returned = 0;
    if (!DeviceIoControl(device.Get(), kPciCountCode, nullptr, 0, &count, sizeof count, &returned,
                         nullptr) ||
        returned < sizeof count || count > 0x7FFFFFFF) {
        return -1;
    }
    if (out == nullptr) {
        return static_cast<int>(count);
    }
    // Room for no more records than the caller's array holds.
    DWORD wanted = std::min(count, capacity);
    if (wanted == 0) {
        return 0;
    }
    if (wanted > 0xFFFFFFFF / sizeof(PciDeviceRecord)) {
        return -1;
    }
    DWORD size = wanted * static_cast<DWORD>(sizeof(PciDeviceRecord));
    CVirtualMemory buffer(VirtualAlloc(nullptr, size, MEM_COMMIT, PAGE_READWRITE));
    if (!buffer.IsValid() || !DeviceIoControl(device.Get(), kPciRecordsCode, nullptr, 0,
                                              buffer.Get(), size, &returned, nullptr)) {
        return -1;
    }
    // Devices that went since the count are not listed.
    DWORD listed = std::min<DWORD>(wanted, returned / sizeof(PciDeviceRecord));
    const auto* records = static_cast<const PciDeviceRecord*>(buffer.Get());
    for (DWORD k = 0; k < listed; ++k) {
        FillRecord(out[k], records[k]);
    }
    return static_cast<int>(listed);
}

} // namespace

int ListPciDevices(CardRecord* out, DWORD capacity) {
    char imagePath[MAX_PATH];
    if (!HelperImagePath(imagePath)) {
        return -1;
    }
    // The service steps may fail (an installed or running service, a manager that does not
    // open); only the device decides the result.
    CServiceHandle manager(OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    InstallHelperService(manager.Get(), imagePath);
    StartHelperService(manager.Get());
    int result = QueryHelper(out, capacity);
    StopHelperService(manager.Get());
    RemoveHelperService(manager.Get());
    return result;
}
