// Hook calls on the host where Wine differs: as on the platform, a hook goes with the thread
// that installed it, while Wine keeps running it.
#include "tests/support/system_test.h"
#include "tests/support/window_thread.h"

namespace {

const char kClass[] = "tzrapi-tests-hook-end";
constexpr UINT kProbe = WM_USER + 21;

int g_runs = 0;
HHOOK g_hook = nullptr;

LRESULT CALLBACK CountingHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && reinterpret_cast<const MSG*>(lParam)->message == kProbe) {
        ++g_runs;
    }
    return CallNextHookEx(g_hook, code, wParam, lParam);
}

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

struct Installer {
    DWORD target;
    HANDLE installed;
    HANDLE end;
};

// Hooks the target thread, then ends when told to.
DWORD WINAPI HookUntilTold(LPVOID parameter) {
    auto* installer = static_cast<Installer*>(parameter);
    g_hook = SetWindowsHookExA(WH_GETMESSAGE, &CountingHook, nullptr, installer->target);
    SetEvent(installer->installed);
    WaitForSingleObject(installer->end, INFINITE);
    return 0;
}

class HookSimTest : public SystemTest {};

TEST_F(HookSimTest, AHookGoesWithTheThreadThatInstalledIt) {
    RegisterTestClass(kClass, &Procedure);
    WindowThread hooked(kClass, "tzrapi-tests hooked");
    g_runs = 0;
    Installer installer{hooked.Id(), CreateEventA(nullptr, TRUE, FALSE, nullptr),
                        CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    HANDLE thread = CreateThread(nullptr, 0, &HookUntilTold, &installer, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(WaitForSingleObject(installer.installed, INFINITE), WAIT_OBJECT_0);
    ASSERT_NE(g_hook, nullptr);
    auto probe = [&] {
        ASSERT_TRUE(PostThreadMessageA(hooked.Id(), kProbe, 0, 0));
        hooked.Drain();
    };
    probe();
    EXPECT_EQ(g_runs, 1);

    SetEvent(installer.end);
    ASSERT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    probe();
    EXPECT_EQ(g_runs, 1);
    SetLastError(0);
    EXPECT_FALSE(UnhookWindowsHookEx(g_hook));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HOOK_HANDLE));
    CloseHandle(thread);
    CloseHandle(installer.installed);
    CloseHandle(installer.end);
}

} // namespace
