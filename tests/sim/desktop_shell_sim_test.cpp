// The machine's shell desktop as the platform shows it: "Progman", its child and the desktop
// list view on a shell thread of their own, answering the list-view messages from the
// machine's icons.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32.h"
#include "sim/machine_builder.h"

namespace {

using sim::DesktopIcon;

HWND ListView() {
    HWND progman = FindWindowA("Progman", nullptr);
    HWND view = progman != nullptr ? GetTopWindow(progman) : nullptr;
    return view != nullptr ? GetTopWindow(view) : nullptr;
}

std::string Text(HWND listView, int index, int size) {
    std::vector<char> buffer(static_cast<size_t>(size) + 1, '#');
    LVITEMA item{};
    item.pszText = buffer.data();
    item.cchTextMax = size;
    LRESULT length =
        SendMessageA(listView, LVM_GETITEMTEXTA, index, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(buffer[static_cast<size_t>(size)], '#') << "written past the text buffer";
    EXPECT_EQ(static_cast<size_t>(length), std::string(buffer.data()).size());
    return buffer.data();
}

LRESULT Find(HWND listView, int start, const char* text, UINT flags = LVFI_STRING) {
    LVFINDINFOA find{};
    find.flags = flags;
    find.psz = text;
    return SendMessageA(listView, LVM_FINDITEMA, static_cast<WPARAM>(start),
                        reinterpret_cast<LPARAM>(&find));
}

TEST(DesktopShellSimTest, NoShellNoWindows) {
    sim::MachineBuilder().Install();
    EXPECT_EQ(FindWindowA("Progman", nullptr), nullptr);
}

TEST(DesktopShellSimTest, TheShellsWindowsRunOnAThreadOfTheirOwn) {
    sim::MachineBuilder().Shell().Install();
    HWND progman = FindWindowA("progman", nullptr);
    ASSERT_NE(progman, nullptr);
    HWND view = GetTopWindow(progman);
    HWND listView = ListView();
    ASSERT_NE(listView, nullptr);
    DWORD shellThread = GetWindowThreadProcessId(listView, nullptr);
    EXPECT_NE(shellThread, GetCurrentThreadId());
    EXPECT_EQ(GetWindowThreadProcessId(progman, nullptr), shellThread);
    EXPECT_EQ(GetWindowThreadProcessId(view, nullptr), shellThread);
    EXPECT_EQ(GetTopWindow(listView), nullptr);
    EXPECT_EQ(SendMessageA(listView, LVM_GETITEMCOUNT, 0, 0), 0);
    EXPECT_EQ(GetWindowLongA(listView, GWL_STYLE) & LVS_AUTOARRANGE, 0);

    // The next machine brings its own shell; the old one's windows are gone.
    sim::MachineBuilder().Install();
    EXPECT_EQ(FindWindowA("Progman", nullptr), nullptr);
    EXPECT_FALSE(IsWindow(listView));
}

TEST(DesktopShellSimTest, TheListViewAnswersFromTheMachinesIcons) {
    sim::Machine& machine = sim::MachineBuilder()
                                .DesktopIcon("My Computer", 10, 20)
                                .DesktopIcon("Recycle Bin", -30, 40)
                                .DesktopIcon("my computer", 50, 60)
                                .Install();
    HWND listView = ListView();
    ASSERT_NE(listView, nullptr);
    EXPECT_EQ(SendMessageA(listView, LVM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(Text(listView, 1, MAX_PATH), "Recycle Bin");
    EXPECT_EQ(Text(listView, 0, 5), "My C"); // cut to the buffer, terminated
    EXPECT_EQ(Text(listView, 7, MAX_PATH), "");

    POINT point{};
    EXPECT_TRUE(SendMessageA(listView, LVM_GETITEMPOSITION, 1, reinterpret_cast<LPARAM>(&point)));
    EXPECT_EQ(point.x, -30);
    EXPECT_EQ(point.y, 40);
    EXPECT_FALSE(SendMessageA(listView, LVM_GETITEMPOSITION, 3, reinterpret_cast<LPARAM>(&point)));

    // Exact labels without regard to case, searched after the start item.
    EXPECT_EQ(Find(listView, -1, "MY COMPUTER"), 0);
    EXPECT_EQ(Find(listView, 0, "My Computer"), 2);
    EXPECT_EQ(Find(listView, 2, "My Computer"), -1);
    EXPECT_EQ(Find(listView, -1, "My"), -1);
    EXPECT_EQ(Find(listView, -1, "Rec", LVFI_PARTIAL), 1);

    // Positions travel as signed 16-bit halves.
    EXPECT_TRUE(SendMessageA(listView, LVM_SETITEMPOSITION, 1, MAKELPARAM(0xFFFB, 0x8000)));
    EXPECT_FALSE(SendMessageA(listView, LVM_SETITEMPOSITION, 3, MAKELPARAM(1, 1)));
    EXPECT_EQ(machine.Shell().Icons()[1], (DesktopIcon{"Recycle Bin", -5, -32768}));
}

TEST(DesktopShellSimTest, AnAutoArrangedViewKeepsItsItemsInPlace) {
    sim::Machine& machine =
        sim::MachineBuilder().DesktopIcon("A", 1, 2).AutoArrange(true).Install();
    HWND listView = ListView();
    ASSERT_NE(listView, nullptr);
    LONG style = GetWindowLongA(listView, GWL_STYLE);
    ASSERT_NE(style & LVS_AUTOARRANGE, 0);
    SendMessageA(listView, LVM_SETITEMPOSITION, 0, MAKELPARAM(100, 200));
    EXPECT_EQ(machine.Shell().Icons()[0], (DesktopIcon{"A", 1, 2}));
    SetWindowLongA(listView, GWL_STYLE, style & ~LVS_AUTOARRANGE);
    SendMessageA(listView, LVM_SETITEMPOSITION, 0, MAKELPARAM(100, 200));
    EXPECT_EQ(machine.Shell().Icons()[0], (DesktopIcon{"A", 100, 200}));
}

// Signalled by a hook on the shell thread.
HANDLE g_hookRan = nullptr;

LRESULT CALLBACK SignalHook(int code, WPARAM wParam, LPARAM lParam) {
    SetEvent(g_hookRan);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A shell that does not respond takes nothing posted to it and answers nothing sent to it; its
// thread waits in the platform meanwhile, so other waits run out on the virtual clock.
TEST(DesktopShellSimTest, AShellThatDoesNotRespondTakesNothingUntilItDoesAgain) {
    sim::Machine& machine = sim::MachineBuilder().DesktopIcon("A", 1, 2).Install();
    HWND listView = ListView();
    ASSERT_NE(listView, nullptr);
    DWORD shellThread = GetWindowThreadProcessId(listView, nullptr);
    g_hookRan = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, &SignalHook, nullptr, shellThread);
    ASSERT_NE(hook, nullptr);

    machine.Shell().SetResponding(false);
    ASSERT_TRUE(PostThreadMessageA(shellThread, WM_NULL, 0, 0));
    EXPECT_EQ(WaitForSingleObject(g_hookRan, 5000), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_EQ(machine.Clock().Now(), 5000u);
    // Answering again, it takes the message without any time passing.
    machine.Shell().SetResponding(true);
    EXPECT_EQ(WaitForSingleObject(g_hookRan, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(machine.Clock().Now(), 5000u);
    UnhookWindowsHookEx(hook);
    CloseHandle(g_hookRan);

    // A message sent meanwhile is answered only once it responds again, here when another
    // thread's wait of 300 ms has run out.
    machine.Shell().SetResponding(false);
    HANDLE waker = CreateThread(
        nullptr, 0,
        [](LPVOID shell) -> DWORD {
            HANDLE never = CreateEventA(nullptr, TRUE, FALSE, nullptr);
            WaitForSingleObject(never, 300);
            CloseHandle(never);
            static_cast<sim::DesktopShell*>(shell)->SetResponding(true);
            return 0;
        },
        &machine.Shell(), 0, nullptr);
    ASSERT_NE(waker, nullptr);
    EXPECT_EQ(SendMessageA(listView, LVM_GETITEMCOUNT, 0, 0), 1);
    EXPECT_EQ(machine.Clock().Now(), 5300u);
    WaitForSingleObject(waker, INFINITE);
    CloseHandle(waker);

    // A shell that does not respond still goes with its machine.
    machine.Shell().SetResponding(false);
    sim::MachineBuilder().Install();
    EXPECT_EQ(FindWindowA("Progman", nullptr), nullptr);
    EXPECT_FALSE(IsWindow(listView));
}

} // namespace
