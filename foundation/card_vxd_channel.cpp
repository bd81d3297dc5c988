#include "foundation/card_vxd_channel.h"

#include <cstring>
#include <string>

#include "foundation/config_manager_paths.h"
#include "foundation/platform_probes.h"
#include "foundation/reg_key.h"
#include "foundation/scoped_handle.h"

namespace {

// The device of the card's virtual device driver, shared by the process.
CFileHandle g_cardVxd;

// The makers whose display drivers come with the card's virtual device driver.
constexpr const char* kMakers[] = {"Zorvane", "Merovia", "Lumora"};
// The virtual device driver's name is at most this long.
constexpr size_t kNameLength = 12;
// "Driver" and "cardvdd" hold at most 14 characters.
constexpr DWORD kShortValueSize = 15;

bool NamesCardMaker(LPCSTR mfg) {
    for (const char* maker : kMakers) {
        if (ContainsNoCase(mfg, maker)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool CCardVxdChannel::IoControl(DWORD code, LPVOID output, DWORD outputSize) {
    if (!g_cardVxd.IsValid()) {
        FindCardVxd();
        if (name_[0] != '\0') {
            std::string device = std::string("\\\\.\\") + name_;
            g_cardVxd.Reset(CreateFileA(device.c_str(), 0, 0, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_DELETE_ON_CLOSE, nullptr));
        }
    }
    DWORD returned = 0;
    return g_cardVxd.IsValid() && DeviceIoControl(g_cardVxd.Get(), code, nullptr, 0, output,
                                                  outputSize, &returned, nullptr) != FALSE;
}

bool CCardVxdChannel::IoControlAlt(DWORD code, LPVOID output, DWORD outputSize) {
    return IoControl(code, output, outputSize);
}

void CCardVxdChannel::CloseDevice() {
    g_cardVxd.Reset();
}

void CCardVxdChannel::FindCardVxd() {
    name_[0] = '\0';
    CRegKey entries;
    if (!entries.Open(kConfigManagerDevices, KEY_READ, HKEY_DYN_DATA, 0)) {
        return;
    }
    char entry[512];
    for (DWORD index = 0;
         RegEnumKeyA(entries.GetHandle(), index, entry, sizeof entry) == ERROR_SUCCESS; ++index) {
        CRegKey device;
        if (!device.Open(entry, KEY_READ, entries.GetHandle(), 0) ||
            device.ReadNumber("Problem", -1) != 0) {
            continue;
        }
        char hardwareKey[512];
        device.ReadString("HardWareKey", hardwareKey, sizeof hardwareKey, "");

        CRegKey hardware;
        if (!hardware.Open(DeviceTreePath(hardwareKey).c_str(), KEY_READ, HKEY_LOCAL_MACHINE, 0)) {
            continue;
        }
        char deviceClass[MAX_PATH];
        if (!hardware.ReadString("Class", deviceClass, sizeof deviceClass, "") ||
            _stricmp(deviceClass, "Display") != 0) {
            continue;
        }
        char driver[kShortValueSize];
        hardware.ReadString("Driver", driver, sizeof driver, "");

        CRegKey settings;
        std::string settingsPath =
            std::string("System\\CurrentControlSet\\Services\\Class\\") + driver + "\\Default";
        if (!settings.Open(settingsPath.c_str(), KEY_READ, HKEY_LOCAL_MACHINE, 0)) {
            return; // the display adapter found has no settings: the search ends
        }
        char mfg[64];
        if (settings.ReadString("Mfg", mfg, sizeof mfg, "") && !NamesCardMaker(mfg)) {
            continue; // another maker's driver
        }
        char vxd[kShortValueSize] = {};
        settings.ReadString("cardvdd", vxd, sizeof vxd, "");
        std::memcpy(name_, vxd, kNameLength);
        name_[kNameLength] = '\0';
        return;
    }
}
