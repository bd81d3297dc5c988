// Message calls as the platform documents them: SendMessageA runs the procedure of a window
// of another thread on that thread and waits for its answer, answering what is sent to its own
// windows meanwhile; posted thread messages are retrieved in order by GetMessageA and
// PeekMessageA; DispatchMessageA runs the procedure of the caller's own windows only; a thread
// without a message queue cannot be posted to.
#include <cstring>
#include <string>

#include "tests/support/run_on_thread.h"
#include "tests/support/system_test.h"
#include "tests/support/window_thread.h"

namespace {

const char kClass[] = "tzrapi-tests-message";
constexpr UINT kWhichThread = WM_USER + 1; // answers the thread the procedure runs on
constexpr UINT kAskBack = WM_USER + 2;     // sends kWhichThread to the window in wParam

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case kWhichThread:
        return static_cast<LRESULT>(GetCurrentThreadId());
    case kAskBack:
        return SendMessageA(reinterpret_cast<HWND>(wParam), kWhichThread, 0, 0);
    case WM_COPYDATA: {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (data == nullptr || data->dwData != 7 || data->lpData == nullptr) {
            return -1;
        }
        return static_cast<LRESULT>(strnlen(static_cast<const char*>(data->lpData), data->cbData));
    }
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

class MessageTest : public SystemTest {
protected:
    void SetUp() override {
        SystemTest::SetUp();
        RegisterTestClass(kClass, &Procedure);
    }
};

TEST_F(MessageTest, SendMessageRunsTheProcedureOnTheWindowsOwnThread) {
    WindowThread other(kClass, "tzrapi-tests send");
    EXPECT_EQ(static_cast<DWORD>(SendMessageA(other.Window(), kWhichThread, 0, 0)), other.Id());
    HWND mine = CreateWindowExA(0, kClass, "tzrapi-tests mine", WS_POPUP, 0, 0, 1, 1, nullptr,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(static_cast<DWORD>(SendMessageA(mine, kWhichThread, 0, 0)), GetCurrentThreadId());
    // While it waits for the answer, the sender answers what the other thread sends it.
    EXPECT_EQ(static_cast<DWORD>(
                  SendMessageA(other.Window(), kAskBack, reinterpret_cast<WPARAM>(mine), 0)),
              GetCurrentThreadId());
    DestroyWindow(mine);
}

TEST_F(MessageTest, CopyDataReachesAWindowOfAnotherThread) {
    WindowThread other(kClass, "tzrapi-tests copy");
    char text[16] = "a key\\path";
    COPYDATASTRUCT data{7, sizeof text, text};
    EXPECT_EQ(SendMessageA(other.Window(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), 10);
}

TEST_F(MessageTest, SendMessageToNoWindowAnswersZero) {
    SetLastError(0);
    EXPECT_EQ(SendMessageA(nullptr, kWhichThread, 0, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(MessageTest, DispatchMessageRunsOnlyTheCallingThreadsOwnWindows) {
    HWND mine = CreateWindowExA(0, kClass, "tzrapi-tests dispatch", WS_POPUP, 0, 0, 1, 1, nullptr,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(mine, nullptr);
    MSG message{};
    message.hwnd = mine;
    message.message = kWhichThread;
    EXPECT_EQ(static_cast<DWORD>(DispatchMessageA(&message)), GetCurrentThreadId());

    // Another thread's window is not run here: the call answers 0.
    WindowThread other(kClass, "tzrapi-tests dispatch other");
    message.hwnd = other.Window();
    SetLastError(0);
    EXPECT_EQ(DispatchMessageA(&message), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MESSAGE_SYNC_ONLY));

    DestroyWindow(mine);
    message.hwnd = mine;
    SetLastError(0);
    EXPECT_EQ(DispatchMessageA(&message), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(MessageTest, PostedThreadMessagesAreRetrievedInOrder) {
    MSG message{};
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)); // makes the queue too
    ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_USER + 10, 1, 2));
    ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_USER + 11, 3, 4));
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.message, WM_USER + 10u);
    ASSERT_TRUE(GetMessageA(&message, nullptr, 0, 0));
    EXPECT_EQ(message.message, WM_USER + 10u);
    EXPECT_EQ(message.hwnd, nullptr);
    EXPECT_EQ(message.wParam, 1u);
    EXPECT_EQ(message.lParam, 2);
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_USER + 11u);
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    // WM_QUIT ends a pump.
    ASSERT_TRUE(PostThreadMessageA(GetCurrentThreadId(), WM_QUIT, 0, 0));
    EXPECT_FALSE(GetMessageA(&message, nullptr, 0, 0));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
}

TEST_F(MessageTest, AThreadWithoutAQueueCannotBePostedTo) {
    DWORD ended = 0;
    ASSERT_TRUE(RunOnNewThread([] {}, &ended));
    // The platform documents ERROR_INVALID_THREAD_ID; Wine answers ERROR_INVALID_PARAMETER
    // for a thread that has ended. Only the host's own test compares the code.
    EXPECT_FALSE(PostThreadMessageA(ended, WM_NULL, 0, 0));
}

} // namespace
