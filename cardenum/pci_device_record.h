// The PCI helper driver's record of one PCI device (52 bytes). Only the vendor and device ids
// are read; the rest belongs to the driver.
#pragma once

#include "foundation/fixed_record.h"
#include "platform/win32.h"

struct PciDeviceRecord {
    BYTE driverData[12];
    DWORD vendorId;
    DWORD deviceId;
    BYTE moreDriverData[32];
};
TZR_RECORD_SIZE(PciDeviceRecord, 52);
TZR_RECORD_FIELD(PciDeviceRecord, vendorId, 12);
TZR_RECORD_FIELD(PciDeviceRecord, deviceId, 16);
