#include "module/class_table.h"

#include "card/card.h"
#include "display/monitor_device.h"
#include "include/zvids.h"
#include "schemes/scheme.h"
#include "tvvideo/tv_out_device.h"
#include "tvvideo/video_in_device.h"

namespace {

// A class's creator is filled in here when its object class is built.
const ClassEntry kCreatableClasses[] = {
    {&CLSID_MonitorDevice, "Zorvane API (Monitor Device)", "Monitor",
     &CreateObject<CMonitorDevice>},
    {&CLSID_TvOutDevice, "Zorvane API (TV Device)", "TV Out", &CreateObject<CTvOutDevice>},
    {&CLSID_VideoInDevice, "Zorvane API (Video Device)", "Video In", &CreateObject<CVideoInDevice>},
    {&CLSID_Card, "Zorvane API (Falstone Card)", "TZR", &CreateObject<CCard>},
    {&CLSID_Scheme, "Zorvane API (Scheme)", "Scheme", &CreateObject<CScheme>},
};

} // namespace

std::span<const ClassEntry> CreatableClasses() {
    return kCreatableClasses;
}

const ClassEntry* FindClass(std::span<const ClassEntry> table, REFCLSID classId) {
    for (const ClassEntry& entry : table) {
        if (IsEqualCLSID(*entry.classId, classId)) {
            return &entry;
        }
    }
    return nullptr;
}
