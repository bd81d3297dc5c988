// The desktop icon layout end to end on the host: ZVSerializeDesktopIcons hooks the simulated
// shell's desktop thread, the hidden dialog is made there and the request crosses to it; the
// icons are the machine's.
#include <string>
#include <vector>

#include "desktop/icon_layout.h"
#include "desktop/ipc_dialog.h"
#include "desktop/shell_hook.h"
#include "desktop/shell_request.h"
#include "foundation/module_instance.h"
#include "include/tzrapi.h"
#include "sim/machine_builder.h"
#include "tests/support/registry_probe.h"
#include "tests/support/system_test.h"

namespace {

using sim::DesktopIcon;

class DesktopIconsSimTest : public SystemTest {
protected:
    // A machine whose shell shows the icons; the key of the layout is below the scratch key.
    sim::Machine& Shell(const std::vector<DesktopIcon>& icons, bool autoArrange = false) {
        sim::MachineBuilder builder;
        builder.Shell().AutoArrange(autoArrange);
        for (const DesktopIcon& icon : icons) {
            builder.DesktopIcon(icon.label, icon.x, icon.y);
        }
        return builder.Install();
    }
    std::string Layout() const { return ScratchKey() + "\\Desktop"; }

    using Value = RegistryValue;
    std::vector<Value> Values() const { return ReadValues(HKEY_CURRENT_USER, Layout()); }
    void Store(const std::string& name, DWORD type, const std::vector<BYTE>& data) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, Layout().c_str(), 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExA(key, name.c_str(), 0, type, data.data(), static_cast<DWORD>(data.size()));
        RegCloseKey(key);
    }
    void StorePosition(const std::string& name, LONG x, LONG y) {
        StoredIconPosition stored{x, y};
        const BYTE* bytes = reinterpret_cast<const BYTE*>(&stored);
        Store(name, REG_BINARY, std::vector<BYTE>(bytes, bytes + sizeof stored));
    }
    static Value Position(const std::string& name, LONG x, LONG y) {
        StoredIconPosition stored{x, y};
        const BYTE* bytes = reinterpret_cast<const BYTE*>(&stored);
        return {name, REG_BINARY, std::vector<BYTE>(bytes, bytes + sizeof stored)};
    }
};

TEST_F(DesktopIconsSimTest, SaveWritesOneValuePerIconIntoAFreshKey) {
    sim::Machine& machine = Shell({{"A", 10, 20}, {"B", -30, 40}, {"C", 70000, -5}});
    Store("Old", REG_BINARY, {1, 2, 3, 4, 5, 6, 7, 8});
    HKEY sub = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (Layout() + "\\Stale").c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &sub, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(sub);

    EXPECT_EQ(ZVSerializeDesktopIcons(Layout().c_str(), 1), 0);

    EXPECT_EQ(Values(), (std::vector<Value>{Position("A", 10, 20), Position("B", -30, 40),
                                            Position("C", 70000, -5)}));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, Layout() + "\\Stale"));
    // The shell answered at once: no wait for the hook ran out.
    EXPECT_EQ(machine.Clock().Now(), 0u);
}

TEST_F(DesktopIconsSimTest, RestoreMovesTheIconsWithAutoArrangeOffAndPutsItBack) {
    sim::Machine& machine =
        Shell({{"A", 0, 0}, {"B", 0, 80}, {"C", 0, 160}, {"Unsaved", 5, 5}}, true);
    StorePosition("A", 300, 10);
    StorePosition("b", -40, 20);           // labels match without regard to case
    StorePosition("C", 0x12345, -0x10007); // beyond 16 bits: the low halves travel
    StorePosition("Gone", 1, 1);           // no such icon
    Store("Dword", REG_DWORD, {1, 0, 0, 0});
    Store("A", REG_BINARY, {9, 0, 0, 0, 9, 0, 0, 0, 9, 0, 0, 0}); // replaces A: 12 bytes
    StorePosition("B", -40, 20);

    EXPECT_EQ(ZVSerializeDesktopIcons(Layout().c_str(), 0), 0);

    EXPECT_EQ(machine.Shell().Icons(),
              (std::vector<DesktopIcon>{{"A", 0, 0},
                                        {"B", -40, 20},
                                        {"C", 0x2345, static_cast<int16_t>(0xFFF9)},
                                        {"Unsaved", 5, 5}}));
    HWND listView = FindDesktopListView();
    ASSERT_NE(listView, nullptr);
    EXPECT_NE(GetWindowLongA(listView, GWL_STYLE) & LVS_AUTOARRANGE, 0);
    EXPECT_EQ(machine.Clock().Now(), 0u);
}

TEST_F(DesktopIconsSimTest, RoundTripAndASecondRequestInARowBothWork) {
    sim::Machine& machine = Shell({{"A", 1, 2}, {"B", 3, 4}});
    ZVSerializeDesktopIcons(Layout().c_str(), 1);
    machine.Shell().Move(0, 50, 60);
    machine.Shell().Move(1, 70, 80);
    // The module stays loaded in the shell: the dialog is made again for the next request.
    ZVSerializeDesktopIcons(Layout().c_str(), 0);
    EXPECT_EQ(machine.Shell().Icons(), (std::vector<DesktopIcon>{{"A", 1, 2}, {"B", 3, 4}}));
    EXPECT_EQ(machine.Clock().Now(), 0u);
    // Nothing of the request is left behind: no dialog, no hook, nothing armed.
    EXPECT_EQ(FindWindowA(nullptr, kIpcDialogCaption), nullptr);
    EXPECT_EQ(g_ipcDialog, nullptr);
    EXPECT_EQ(g_shellHook, nullptr);
    EXPECT_FALSE(RequestArmed());
}

TEST_F(DesktopIconsSimTest, WithoutAShellNothingChangesAndNothingIsWaitedFor) {
    sim::Machine& machine = sim::MachineBuilder().Install();
    StorePosition("A", 1, 2);
    EXPECT_EQ(ZVSerializeDesktopIcons(Layout().c_str(), 1), 0);
    EXPECT_EQ(ZVSerializeDesktopIcons(Layout().c_str(), 0), 0);
    EXPECT_EQ(Values(), (std::vector<Value>{Position("A", 1, 2)}));
    EXPECT_EQ(machine.Clock().Now(), 0u);
}

TEST_F(DesktopIconsSimTest, PathsThatDoNotFitTheRequestAreRefused) {
    sim::Machine& machine = Shell({{"A", 1, 2}});
    std::string longest = ScratchKey() + "\\" + std::string(MAX_PATH, 'k');
    longest.resize(MAX_PATH - 1); // 259 characters: fits with its terminator
    std::string tooLong = longest + "x";
    EXPECT_EQ(ZVSerializeDesktopIcons(tooLong.c_str(), 1), 0);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, longest));
    EXPECT_EQ(ZVSerializeDesktopIcons("", 1), 0);
    HKEY root = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "", 0, KEY_READ, &root), ERROR_SUCCESS);
    DWORD values = 0;
    RegQueryInfoKeyA(root, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                     nullptr, nullptr, nullptr);
    RegCloseKey(root);
    EXPECT_EQ(values, 0u);
    EXPECT_EQ(ZVSerializeDesktopIcons(nullptr, 1), 0);

    EXPECT_EQ(ZVSerializeDesktopIcons(longest.c_str(), 1), 0);
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, longest));
    EXPECT_EQ(machine.Clock().Now(), 0u);
}

// A shell whose desktop thread takes no messages never runs the hook: the caller goes on after
// its wait, and nothing is saved or moved. Once the shell answers again, requests are carried
// out at once.
TEST_F(DesktopIconsSimTest, AShellThatDoesNotAnswerIsWaitedForAndChangesNothing) {
    sim::Machine& machine = Shell({{"A", 1, 2}});
    StorePosition("A", 100, 200);
    machine.Shell().SetResponding(false);
    uint64_t waited = 0;
    for (DWORD save : {1u, 0u}) {
        SCOPED_TRACE(save != 0 ? "save" : "restore");
        EXPECT_EQ(ZVSerializeDesktopIcons(Layout().c_str(), save), 0);
        waited += kHookWaitMilliseconds;
        EXPECT_EQ(machine.Clock().Now(), waited);
        EXPECT_EQ(machine.Shell().Icons(), (std::vector<DesktopIcon>{{"A", 1, 2}}));
        EXPECT_EQ(Values(), (std::vector<Value>{Position("A", 100, 200)}));
        EXPECT_EQ(FindWindowA(nullptr, kIpcDialogCaption), nullptr);
        EXPECT_EQ(g_shellHook, nullptr);
        EXPECT_FALSE(RequestArmed());
    }

    machine.Shell().SetResponding(true);
    EXPECT_EQ(ZVSerializeDesktopIcons(Layout().c_str(), 0), 0);
    EXPECT_EQ(machine.Shell().Icons(), (std::vector<DesktopIcon>{{"A", 100, 200}}));
    machine.Shell().Move(0, 5, 6);
    EXPECT_EQ(ZVSerializeDesktopIcons(Layout().c_str(), 1), 0);
    EXPECT_EQ(Values(), (std::vector<Value>{Position("A", 5, 6)}));
    EXPECT_EQ(machine.Clock().Now(), waited);
}

// The host refuses a key name over 255 characters, so a path that fits the request can still
// name a key that cannot be created: that save ends without effect. One character shorter,
// the same request is saved.
TEST_F(DesktopIconsSimTest, ASaveWhoseKeyCannotBeCreatedWritesNothing) {
    sim::Machine& machine = Shell({{"A", 1, 2}});
    struct Case {
        size_t nameLength;
        bool saved;
    } cases[] = {{256, false}, {255, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nameLength);
        std::string path = "L\\" + std::string(c.nameLength, 'k');
        ASSERT_LT(path.size(), kRequestSize);
        EXPECT_EQ(ZVSerializeDesktopIcons(path.c_str(), 1), 0);
        EXPECT_EQ(ReadValues(HKEY_CURRENT_USER, path),
                  c.saved ? std::vector<Value>{Position("A", 1, 2)} : std::vector<Value>{});
        // Nothing was made instead: no key on the way, no value in the root.
        EXPECT_EQ(KeyExists(HKEY_CURRENT_USER, "L"), c.saved);
        EXPECT_EQ(ReadValues(HKEY_CURRENT_USER, ""), std::vector<Value>{});
    }
    EXPECT_EQ(machine.Clock().Now(), 0u);
}

// A request the dialog gets from anyone but its armed caller changes nothing.
TEST_F(DesktopIconsSimTest, TheDialogRefusesRequestsItsCallerDidNotArm) {
    sim::Machine& machine = Shell({{"A", 1, 2}});
    StorePosition("A", 100, 200);
    HWND dialog = CreateDialogParamA(g_moduleInstance, MAKEINTRESOURCEA(kIpcDialogId), nullptr,
                                     &IpcDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    std::string path = Layout();
    char buffer[kRequestSize] = {};
    path.copy(buffer, path.size());
    std::string tooLong = path + std::string(kRequestSize, 'x');
    char unterminated[kRequestSize];
    std::fill(std::begin(unterminated), std::end(unterminated), 'x');

    struct Case {
        const char* what;
        bool armed;
        ULONG_PTR armedKind;
        const char* armedPath;
        COPYDATASTRUCT request;
    } cases[] = {
        {"nothing armed", false, 0, "", {kRestoreRequest, kRequestSize, buffer}},
        {"a path too long to arm",
         true,
         kRestoreRequest,
         tooLong.c_str(),
         {kRestoreRequest, kRequestSize, buffer}},
        {"another path armed",
         true,
         kRestoreRequest,
         "Software\\Other",
         {kRestoreRequest, kRequestSize, buffer}},
        {"another kind armed",
         true,
         kSaveRequest,
         path.c_str(),
         {kRestoreRequest, kRequestSize, buffer}},
        {"unknown kind", true, 3, path.c_str(), {3, kRequestSize, buffer}},
        {"short buffer", true, kRestoreRequest, path.c_str(), {kRestoreRequest, 100, buffer}},
        {"long buffer",
         true,
         kRestoreRequest,
         path.c_str(),
         {kRestoreRequest, kRequestSize + 1, buffer}},
        {"no data", true, kRestoreRequest, path.c_str(), {kRestoreRequest, kRequestSize, nullptr}},
        {"no terminator",
         true,
         kRestoreRequest,
         path.c_str(),
         {kRestoreRequest, kRequestSize, unterminated}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.armed) {
            ArmRequest(c.armedKind, c.armedPath);
        }
        EXPECT_EQ(SendMessageA(dialog, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&c.request)), 0);
        DisarmRequest();
        EXPECT_EQ(machine.Shell().Icons(), (std::vector<DesktopIcon>{{"A", 1, 2}}));
        EXPECT_EQ(Values(), (std::vector<Value>{Position("A", 100, 200)}));
    }
    EXPECT_EQ(SendMessageA(dialog, WM_COPYDATA, 0, 0), 0);

    // The armed request itself is carried out.
    ArmRequest(kRestoreRequest, path.c_str());
    COPYDATASTRUCT armed{kRestoreRequest, kRequestSize, buffer};
    SendMessageA(dialog, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&armed));
    DisarmRequest();
    EXPECT_EQ(machine.Shell().Icons(), (std::vector<DesktopIcon>{{"A", 100, 200}}));

    SendMessageA(dialog, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(dialog));
}

} // namespace
