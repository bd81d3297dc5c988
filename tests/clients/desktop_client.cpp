// Calls the built module's ZVSerializeDesktopIcons as a client does, in one of three roles:
//
//   desktop_client headless <module> <key>   no shell runs: the export changes nothing and
//                                           waits for no hook
//   desktop_client shell <module> <key> <victim>
//                                           the stand-in shell runs in a process of its own:
//                                           save, move, restore, auto-arrange, and a forged
//                                           request from a third process (against <victim>)
//   desktop_client forge <victim>           the forger: sends the dialog a save request for
//                                           <victim> that no caller armed
//
// Keys are below HKEY_CURRENT_USER and are removed afterwards. Prints one line per failed check
// and exits with 1 if any failed.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "include/tzrapi.h"
#include "platform/win32.h"
#include "tests/clients/desktop_protocol.h"
#include "tests/clients/module_client.h"
#include "tests/support/registry_probe.h"

namespace {

using module_client::Check;
using module_client::g_failures;

using Serialize = LONG(WINAPI*)(LPCSTR, DWORD);

Serialize Load(const char* module) {
    HMODULE loaded = LoadLibraryA(module);
    if (loaded == nullptr) {
        return nullptr;
    }
    return module_client::Export<Serialize>(loaded, "ZVSerializeDesktopIcons");
}

struct Position {
    LONG x;
    LONG y;
    bool operator==(const Position&) const = default;
};

// The values of a key: name to 8-byte position; any other value is kept as (-1, type).
std::map<std::string, Position> Values(const std::string& path) {
    std::map<std::string, Position> values;
    for (const RegistryValue& value : ReadValues(HKEY_CURRENT_USER, path)) {
        Position position{-1, static_cast<LONG>(value.type)};
        if (value.type == REG_BINARY && value.data.size() == sizeof position) {
            std::memcpy(&position, value.data.data(), sizeof position);
        }
        values[value.name] = position;
    }
    return values;
}

void Write(const std::string& path, const char* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) == ERROR_SUCCESS) {
        if (name != nullptr) {
            RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size);
        }
        RegCloseKey(key);
    }
}

void Remove(const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        char child[MAX_PATH];
        DWORD length = sizeof child;
        while (RegEnumKeyExA(key, 0, child, &length, nullptr, nullptr, nullptr, nullptr) ==
               ERROR_SUCCESS) {
            Remove(path + "\\" + child);
            length = sizeof child;
        }
        RegCloseKey(key);
    }
    RegDeleteKeyA(HKEY_CURRENT_USER, path.c_str());
}

int Headless(const char* module, const std::string& key) {
    Serialize serialize = Load(module);
    if (serialize == nullptr) {
        std::printf("FAIL: %s does not export ZVSerializeDesktopIcons\n", module);
        return 1;
    }
    Check(FindWindowA("ProgMan", nullptr) == nullptr, "a desktop shell window exists");
    Position stored{7, 8};
    Write(key, "A", REG_BINARY, &stored, sizeof stored);
    DWORD start = GetTickCount();
    Check(serialize(key.c_str(), 1) == 0, "save did not return 0");
    Check(serialize(key.c_str(), 0) == 0, "restore did not return 0");
    // No hook was installed, so neither call waited for one.
    Check(GetTickCount() - start < 5000, "the export waited for a hook");
    Check(Values(key) == std::map<std::string, Position>{{"A", {7, 8}}}, "the stored key changed");
    Remove(key);
    return g_failures == 0 ? 0 : 1;
}

Position ShellPosition(HWND progman, int item) {
    LRESULT packed = SendMessageA(progman, kShellPosition, static_cast<WPARAM>(item), 0);
    return {static_cast<SHORT>(LOWORD(packed)), static_cast<SHORT>(HIWORD(packed))};
}

std::map<std::string, Position> ShellLayout(HWND progman) {
    return {{"A", ShellPosition(progman, 0)},
            {"B", ShellPosition(progman, 1)},
            {"C", ShellPosition(progman, 2)}};
}

int Shell(const char* module, const std::string& key, const std::string& victim) {
    Serialize serialize = Load(module);
    if (serialize == nullptr) {
        std::printf("FAIL: %s does not export ZVSerializeDesktopIcons\n", module);
        return 1;
    }
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, kShellReadyEvent);
    WaitForSingleObject(ready, 60000);
    CloseHandle(ready);
    HWND progman = FindWindowA("ProgMan", nullptr);
    if (progman == nullptr) {
        std::printf("FAIL: the stand-in shell is not running\n");
        return 1;
    }
    Check(SendMessageA(progman, kShellCount, 0, 0) == 3, "the stand-in shell has not 3 icons");

    // Save, while a forger sends a save request for the victim key.
    Write(key, "Old", REG_DWORD, "\1\0\0\0", 4);
    Write(key + "\\Stale", nullptr, 0, nullptr, 0);
    Position sentinel{1, 2};
    Write(victim, "Sentinel", REG_BINARY, &sentinel, sizeof sentinel);
    SendMessageA(progman, kShellForgeNext, 0, 0);
    std::map<std::string, Position> layout = ShellLayout(progman);
    Check(serialize(key.c_str(), 1) == 0, "save did not return 0");
    Check(Values(key) == layout, "the saved layout is not the shell's");
    Check(!KeyExists(HKEY_CURRENT_USER, key + "\\Stale"), "the old subkey survived the save");
    DWORD forged = static_cast<DWORD>(SendMessageA(progman, kShellForgeResult, 0, 0));
    char forgedText[96];
    std::snprintf(forgedText, sizeof forgedText,
                  "the forger did not get its request to the dialog (exit code 0x%lX)",
                  static_cast<unsigned long>(forged));
    Check(forged == 0, forgedText);
    Check(Values(victim) == std::map<std::string, Position>{{"Sentinel", sentinel}},
          "the forged request changed the victim key");

    // Move, then a second request in a row: restore.
    for (int i = 0; i < 3; ++i) {
        SendMessageA(progman, kShellMove, static_cast<WPARAM>(i), MAKELPARAM(400 + 10 * i, 300));
    }
    Check(ShellLayout(progman) != layout, "the icons did not move");
    Check(serialize(key.c_str(), 0) == 0, "restore did not return 0");
    Check(ShellLayout(progman) == layout, "the restore did not put the icons back");

    // With auto-arrange on, the restore switches it off and back on.
    LONG style = static_cast<LONG>(SendMessageA(progman, kShellStyle, 0, 0));
    SendMessageA(progman, kShellSetStyle, static_cast<WPARAM>(style | LVS_AUTOARRANGE), 0);
    serialize(key.c_str(), 0);
    Check((SendMessageA(progman, kShellStyle, 0, 0) & LVS_AUTOARRANGE) != 0,
          "auto-arrange was not put back");
    Check(FindWindowA(nullptr, "ZVAPI IPC") == nullptr, "the hidden dialog was left behind");

    SendMessageA(progman, WM_CLOSE, 0, 0);
    Remove(key);
    Remove(victim);
    return g_failures == 0 ? 0 : 1;
}

int Forge(const std::string& victim) {
    HWND dialog = FindWindowA(nullptr, "ZVAPI IPC");
    if (dialog == nullptr) {
        return 2;
    }
    char buffer[MAX_PATH] = {};
    victim.copy(buffer, sizeof buffer - 1);
    COPYDATASTRUCT request{2, sizeof buffer, buffer};
    DWORD_PTR answer = 0;
    LRESULT sent = SendMessageTimeoutA(dialog, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&request),
                                       SMTO_NORMAL, 30000, &answer);
    return sent != 0 ? 0 : 3;
}

} // namespace

int main(int argc, char** argv) {
    std::string role = argc > 1 ? argv[1] : "";
    if (role == "headless" && argc == 4) {
        return Headless(argv[2], argv[3]);
    }
    if (role == "shell" && argc == 5) {
        return Shell(argv[2], argv[3], argv[4]);
    }
    if (role == "forge" && argc == 3) {
        return Forge(argv[2]);
    }
    std::printf("usage: desktop_client headless <module> <key> | shell <module> <key> <victim> | "
                "forge <victim>\n");
    return 2;
}
