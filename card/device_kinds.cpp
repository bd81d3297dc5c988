#include "card/device_kinds.h"

#include <new>

#include "display/flat_panel_device.h"
#include "display/monitor_device.h"
#include "include/zvids.h"
#include "objects/child_list.h"
#include "tvvideo/tv_out_device.h"
#include "tvvideo/video_in_device.h"

namespace {

template <class Device> IUnknown* MakeFor(WORD displayNumber) {
    Device* device = new (std::nothrow) Device(displayNumber);
    return device != nullptr ? device->Unknown() : nullptr;
}

template <class Device> constexpr DeviceKind Kind(const CLSID& classId, DWORD selectFlags) {
    return {&classId, selectFlags, &NewObject<Device>, &MakeFor<Device>};
}

const DeviceKind kDeviceKinds[] = {
    Kind<CMonitorDevice>(CLSID_MonitorDevice, 0x1),
    Kind<CTvOutDevice>(CLSID_TvOutDevice, 0x8 | 0x4),
    Kind<CFlatPanelDevice>(CLSID_FlatPanelDevice, 0x2),
    Kind<CVideoInDevice>(CLSID_VideoInDevice, 0x10 | 0x4),
};

} // namespace

std::span<const DeviceKind> DeviceKinds() {
    return kDeviceKinds;
}

IUnknown* MakeStoredDevice(REFCLSID classId, std::optional<WORD> displayNumber) {
    const DeviceKind* kind = FindDeviceKind(classId);
    if (kind == nullptr) {
        return nullptr;
    }
    return displayNumber ? kind->makeFor(*displayNumber) : kind->make();
}

const DeviceKind* FindDeviceKind(REFCLSID classId) {
    for (const DeviceKind& kind : kDeviceKinds) {
        if (IsEqualCLSID(*kind.classId, classId)) {
            return &kind;
        }
    }
    return nullptr;
}
