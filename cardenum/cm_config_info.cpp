// ZVGetCMConfigInfo: the 9x configuration manager's record for a device, through the helper
// "tzrpnp.vxd", which the platform loads when its device opens and unloads when it closes.
#include <cstring>

#include "foundation/platform_probes.h"
#include "foundation/scoped_handle.h"
#include "include/tzrapi.h"

namespace {

constexpr DWORD kConfigRequest = 2;
constexpr DWORD kConfigRecordSize = 216;
constexpr char kHelperDevice[] = "\\\\.\\tzrpnp.vxd";

} // namespace

WORD WINAPI ZVGetCMConfigInfo(DWORD value, LPVOID config) {
    if (IsNt4OrNt5(GetOsClass())) {
        return ZV_CM_NOT_AVAILABLE;
    }
    char systemDirectory[MAX_PATH];
    UINT length = GetSystemDirectoryA(systemDirectory, sizeof systemDirectory);
    if (length == 0 || length >= sizeof systemDirectory) {
        return ZV_CM_NO_HELPER;
    }
    // Without a buffer there is nothing to answer into.
    if (config == nullptr) {
        return ZV_CM_REQUEST_FAILED;
    }
    CFileHandle helper(CreateFileA(kHelperDevice, 0, 0, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (!helper.IsValid()) {
        return ZV_CM_NO_HELPER;
    }
    std::memset(config, 0, kConfigRecordSize);
    DWORD returned = 0;
    if (!DeviceIoControl(helper.Get(), kConfigRequest, &value, sizeof value, config,
                         kConfigRecordSize, &returned, nullptr)) {
        // The reply of a failed request is not the helper's answer: the buffer stays zero.
        std::memset(config, 0, kConfigRecordSize);
        return ZV_CM_REQUEST_FAILED;
    }
    return ZV_CM_ANSWERED;
}
