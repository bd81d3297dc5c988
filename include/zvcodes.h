/* Reason codes that Verify reports with S_FALSE (and, for an inactive device, with S_OK). */
#ifndef TZRAPI_ZVCODES_H
#define TZRAPI_ZVCODES_H

#define REASON_NOT_USABLE 2
#define REASON_NO_CONFIG_MANAGER 4
#define REASON_16_COLOUR_MODE 8
#define REASON_NO_CAPTURE_DEVICE 100
#define REASON_DEVICE_ABSENT 0x10000001
#define REASON_DEVICE_INACTIVE 0x10000002

#endif
