// A client of the built module that reaches the monitor the way the component runtime does: it
// loads tzrapi.dll, asks its DllGetClassObject for the monitor's factory and works the object
// through its interfaces, with no family driver behind it.
//
//   monitor_client <module path>
//       Save writes "CLSID", "Description" and the ten numbers; Load reads them (the low byte of
//       "RefreshFlags"); Clone carries them; the capability gates are closed; detection finds
//       no usable display; the DirectDraw listing is what the platform's DirectDraw reports;
//       afterwards no reference is outstanding.
//
// Prints one line per failed check and exits with 1 if any failed.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "include/zvids.h"
#include "include/zvinterfaces.h"
#include "platform/win32.h"
#include "tests/clients/module_client.h"
#include "tests/support/registry_probe.h"

namespace {

using module_client::Check;
const char kKey[] = "Software\\tzrapi-tests\\monitor_client";

bool ReadNumber(const std::string& path, const char* name, DWORD* number) {
    return ReadNumber(HKEY_CURRENT_USER, path, name, number);
}

void WriteNumber(const std::string& path, const char* name, DWORD number) {
    WriteNumber(HKEY_CURRENT_USER, path, name, number);
}

void RemoveKey(const std::string& path) {
    for (const char* child : {"\\Saved", "\\Clone", ""}) {
        RegDeleteKeyA(HKEY_CURRENT_USER, (path + child).c_str());
    }
}

HRESULT WINAPI CollectSize(LPDDSURFACEDESC description, LPVOID context) {
    static_cast<std::vector<std::pair<DWORD, DWORD>>*>(context)->emplace_back(
        description->dwWidth, description->dwHeight);
    return DDENUMRET_OK;
}

// The sizes DirectDraw lists for the default device, in its order.
std::vector<std::pair<DWORD, DWORD>> PlatformSizes() {
    std::vector<std::pair<DWORD, DWORD>> sizes;
    IDirectDraw* directDraw = nullptr;
    if (DirectDrawCreate(nullptr, &directDraw, nullptr) == DD_OK) {
        directDraw->EnumDisplayModes(0, nullptr, &sizes, CollectSize);
        directDraw->Release();
    }
    return sizes;
}

struct Number {
    const char* name;
    DWORD value;
};
const Number kNumbers[] = {
    {"ColourDepth", 32},  {"ResolutionX", 1280}, {"ResolutionY", 1024}, {"RefreshRate", 85},
    {"RefreshFlags", 2},  {"Gamma", 120},        {"ScreenPosX", 7},     {"ScreenPosY", 0xFFFFFFFD},
    {"ScreenSizeX", 110}, {"ScreenSizeY", 90},
};

void CheckStoredValues(IMonitorDevice* monitor, IDisplayPersist* persist) {
    const std::string key = kKey;
    for (const Number& number : kNumbers) {
        WriteNumber(key, number.name, number.value);
    }
    WriteNumber(key, "RefreshFlags", 0x102);
    Check(persist->Load(kKey, HKEY_CURRENT_USER) == S_OK, "Load of the stored key");
    LONG rate = 0;
    BYTE kind = 0;
    monitor->GetRefreshRate(&rate, &kind);
    Check(rate == 85 && kind == 2, "Load takes the rate and the low byte of RefreshFlags");

    const std::string saved = key + "\\Saved";
    Check(persist->Save(saved.c_str(), HKEY_CURRENT_USER) == S_OK, "Save");
    std::string text;
    Check(ReadText(HKEY_CURRENT_USER, saved, "CLSID", &text) &&
              text == "{73F5C9C0-E0B3-11D0-A228-08001708F6A5}",
          "Save writes the class id, not \"" + text + "\"");
    Check(ReadText(HKEY_CURRENT_USER, saved, "Description", &text) && text == "Monitor",
          "Save writes the description \"Monitor\", not \"" + text + "\"");
    for (const Number& number : kNumbers) {
        DWORD value = 0;
        Check(ReadNumber(saved, number.name, &value) && value == number.value,
              std::string("Save writes ") + number.name);
    }
    const std::string missing = key + "\\Missing";
    Check(persist->Load(missing.c_str(), HKEY_CURRENT_USER) == E_UNEXPECTED,
          "Load of a missing key is refused");

    IDisplayDevice* primary = nullptr;
    monitor->QueryInterface(IID_IDisplayDevice, reinterpret_cast<void**>(&primary));
    IDisplayDevice* clone = nullptr;
    Check(primary != nullptr && primary->Clone(&clone) == S_OK && clone != nullptr, "Clone");
    if (clone != nullptr) {
        IDisplayPersist* clonePersist = nullptr;
        clone->QueryInterface(IID_IDisplayPersist, reinterpret_cast<void**>(&clonePersist));
        LPSTR path = nullptr;
        clonePersist->GetPath(&path);
        Check(path != nullptr && *path == '\0', "a clone has no stored path");
        const std::string cloned = key + "\\Clone";
        clonePersist->Save(cloned.c_str(), HKEY_CURRENT_USER);
        for (const Number& number : kNumbers) {
            DWORD value = 0;
            Check(ReadNumber(cloned, number.name, &value) && value == number.value,
                  std::string("a clone carries ") + number.name);
        }
        clonePersist->Release();
        Check(clone->Release() == 0, "the clone goes with its last Release");
    }
    if (primary != nullptr) {
        primary->Release();
    }
}

void CheckGatesAndDetection(IMonitorDevice* monitor, IDisplayPersist* persist) {
    DWORD code = 0, index = 0, mask = 0;
    LONG value = 0;
    Check(monitor->GetOutputMode(&code) == E_UNEXPECTED, "GetOutputMode is gated");
    Check(monitor->GetGammaRange(&value, &index) == E_UNEXPECTED, "GetGammaRange is gated");
    Check(monitor->MoveUp(FALSE) == E_UNEXPECTED, "MoveUp is gated");
    Check(monitor->TestResizes(FALSE, &mask) == E_UNEXPECTED, "TestResizes is gated");
    Check(monitor->Reserved1(0, 0) == E_UNEXPECTED, "Reserved1 is gated");
    DWORD reason = 7;
    Check(persist->Verify(0, &reason) == S_OK && reason == 0, "Verify before Detect");
    Check(monitor->Detect() == S_OK, "Detect");
    Check(persist->Verify(0, &reason) == S_FALSE && reason == REASON_NOT_USABLE,
          "without a family driver the display is not usable");
}

void CheckDirectDrawListing(IMonitorDevice* monitor) {
    const std::vector<std::pair<DWORD, DWORD>> expected = PlatformSizes();
    std::vector<std::pair<DWORD, DWORD>> listed;
    DWORD index = 0, width = 0, height = 0;
    while (monitor->EnumDirectDrawModes(&width, &height, &index, 0) == S_OK) {
        listed.emplace_back(width, height);
    }
    Check(listed == expected, "the monitor lists DirectDraw's " + std::to_string(expected.size()) +
                                  " modes, not " + std::to_string(listed.size()));
    std::printf("note: DirectDraw lists %u modes here\n", static_cast<unsigned>(listed.size()));
}

} // namespace

int main(int argc, char** argv) {
    return module_client::RunObjectClient<IMonitorDevice>(
        argc, argv, "monitor", CLSID_MonitorDevice, IID_IMonitorDevice,
        [](IMonitorDevice* monitor, IDisplayPersist* persist) {
            RemoveKey(kKey);
            CheckStoredValues(monitor, persist);
            CheckGatesAndDetection(monitor, persist);
            CheckDirectDrawListing(monitor);
            RemoveKey(kKey);
        });
}
