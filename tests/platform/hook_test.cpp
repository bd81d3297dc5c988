// Hook calls as the platform documents them: a WH_GETMESSAGE hook for another thread runs on
// that thread for each posted message it retrieves, the most recent hook first, each passing on
// with CallNextHookEx; a removed hook runs no more.
#include <atomic>
#include <vector>

#include "tests/support/run_on_thread.h"
#include "tests/support/system_test.h"
#include "tests/support/window_thread.h"

namespace {

const char kClass[] = "tzrapi-tests-hook";
constexpr UINT kProbe = WM_USER + 20;

struct Seen {
    char hook;
    UINT message;
    WPARAM removal;
    DWORD thread;
};
std::vector<Seen> g_seen;
HHOOK g_first = nullptr;
HHOOK g_second = nullptr;

LRESULT CALLBACK FirstHook(int code, WPARAM wParam, LPARAM lParam) {
    const MSG* message = reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && message->message == kProbe) {
        g_seen.push_back({'1', message->message, wParam, GetCurrentThreadId()});
    }
    return CallNextHookEx(g_first, code, wParam, lParam);
}

LRESULT CALLBACK SecondHook(int code, WPARAM wParam, LPARAM lParam) {
    const MSG* message = reinterpret_cast<const MSG*>(lParam);
    if (code == HC_ACTION && message->message == kProbe) {
        g_seen.push_back({'2', message->message, wParam, GetCurrentThreadId()});
    }
    return CallNextHookEx(g_second, code, wParam, lParam);
}

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

class HookTest : public SystemTest {
protected:
    void SetUp() override {
        SystemTest::SetUp();
        RegisterTestClass(kClass, &Procedure);
        g_seen.clear();
    }
    // Posts the probe to the thread and waits until its pump has taken it.
    static void Probe(const WindowThread& thread) {
        ASSERT_TRUE(PostThreadMessageA(thread.Id(), kProbe, 0, 0));
        thread.Drain();
    }
};

TEST_F(HookTest, HooksRunOnTheHookedThreadMostRecentFirst) {
    WindowThread shell(kClass, "tzrapi-tests hooked");
    g_first = SetWindowsHookExA(WH_GETMESSAGE, &FirstHook, nullptr, shell.Id());
    ASSERT_NE(g_first, nullptr);
    g_second = SetWindowsHookExA(WH_GETMESSAGE, &SecondHook, nullptr, shell.Id());
    ASSERT_NE(g_second, nullptr);
    Probe(shell);
    ASSERT_EQ(g_seen.size(), 2u);
    EXPECT_EQ(g_seen[0].hook, '2');
    EXPECT_EQ(g_seen[1].hook, '1');
    for (const Seen& seen : g_seen) {
        EXPECT_EQ(seen.thread, shell.Id());
        EXPECT_EQ(seen.removal, static_cast<WPARAM>(PM_REMOVE));
    }

    EXPECT_TRUE(UnhookWindowsHookEx(g_second));
    g_seen.clear();
    Probe(shell);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].hook, '1');

    EXPECT_TRUE(UnhookWindowsHookEx(g_first));
    g_seen.clear();
    Probe(shell);
    EXPECT_TRUE(g_seen.empty());
    SetLastError(0);
    EXPECT_FALSE(UnhookWindowsHookEx(g_first));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HOOK_HANDLE));
}

TEST_F(HookTest, AHookNeedsALiveThreadOrAModule) {
    DWORD ended = 0;
    ASSERT_TRUE(RunOnNewThread([] {}, &ended));
    SetLastError(0);
    EXPECT_EQ(SetWindowsHookExA(WH_GETMESSAGE, &FirstHook, nullptr, ended), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    SetLastError(0);
    EXPECT_EQ(SetWindowsHookExA(WH_GETMESSAGE, &FirstHook, nullptr, 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_HOOK_NEEDS_HMOD));
}

} // namespace
