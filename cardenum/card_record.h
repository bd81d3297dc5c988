// One card-list entry, or one present PCI device: filled field by field and copied as a block.
#pragma once

#include "foundation/fixed_record.h"
#include "platform/win32.h"

struct CardRecord {
    LONG instanceCount;    // 0 when read; the card enumeration counts matches in it
    CHAR name[32];         // the card-list subkey name
    CHAR vendorId[5];      // hexadecimal digits
    CHAR deviceId[5];      // hexadecimal digits
    CHAR manufacturer[64]; // "Mfg"
    CHAR description[128]; // "DeviceDesc"
    BYTE unused[2];
};
TZR_RECORD_SIZE(CardRecord, 240);
TZR_RECORD_FIELD(CardRecord, instanceCount, 0);
TZR_RECORD_FIELD(CardRecord, name, 4);
TZR_RECORD_FIELD(CardRecord, vendorId, 36);
TZR_RECORD_FIELD(CardRecord, deviceId, 41);
TZR_RECORD_FIELD(CardRecord, manufacturer, 46);
TZR_RECORD_FIELD(CardRecord, description, 110);
TZR_RECORD_FIELD(CardRecord, unused, 238);
