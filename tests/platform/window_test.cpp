// Window calls as the platform documents them: classes, windows found by class and caption
// without regard to case, the z-order of children, owners, styles and destruction, also of the
// windows a thread leaves as it ends.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/run_on_thread.h"
#include "tests/support/system_test.h"
#include "tests/support/window_thread.h"

namespace {

const char kClass[] = "tzrapi-tests-window";

std::vector<HWND> g_destroyed;

LRESULT CALLBACK RecordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        g_destroyed.push_back(window);
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class WindowTest : public SystemTest {
protected:
    void SetUp() override {
        SystemTest::SetUp();
        RegisterTestClass(kClass, &RecordingProcedure);
        g_destroyed.clear();
    }
    HWND Make(const char* caption, HWND parent = nullptr, DWORD style = WS_POPUP) {
        return CreateWindowExA(0, kClass, caption, parent != nullptr ? WS_CHILD : style, 0, 0, 10,
                               10, parent, nullptr, nullptr, nullptr);
    }
};

TEST_F(WindowTest, ClassesAreRegisteredOnceAndWindowsNeedOne) {
    WNDCLASSA again{};
    again.lpfnWndProc = &RecordingProcedure;
    again.lpszClassName = kClass;
    SetLastError(0);
    EXPECT_EQ(RegisterClassA(&again), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));
    // The platform answers ERROR_CANNOT_FIND_WND_CLASS, Wine another code: not compared here.
    EXPECT_EQ(CreateWindowExA(0, "tzrapi-tests-no-such-class", "", WS_POPUP, 0, 0, 1, 1, nullptr,
                              nullptr, nullptr, nullptr),
              nullptr);
}

TEST_F(WindowTest, FindWindowMatchesClassAndCaptionWithoutRegardToCase) {
    HWND window = Make("tzrapi-tests Find Me");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(FindWindowA(kClass, "tzrapi-tests Find Me"), window);
    EXPECT_EQ(FindWindowA("TZRAPI-TESTS-WINDOW", "TZRAPI-TESTS find me"), window);
    EXPECT_EQ(FindWindowA(nullptr, "tzrapi-tests find me"), window);
    EXPECT_EQ(FindWindowA(kClass, "tzrapi-tests Find"), nullptr);
    // Children are not searched.
    HWND child = Make("tzrapi-tests child", window);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(FindWindowA(nullptr, "tzrapi-tests child"), nullptr);
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_EQ(FindWindowA(kClass, "tzrapi-tests Find Me"), nullptr);
}

TEST_F(WindowTest, TheTopChildIsTheFirstMadeAndEachWindowHasItsOwnChildren) {
    HWND parent = Make("tzrapi-tests parent");
    HWND first = Make("first", parent);
    HWND second = Make("second", parent);
    HWND grandchild = Make("grandchild", first);
    ASSERT_TRUE(parent && first && second && grandchild);
    EXPECT_EQ(GetTopWindow(parent), first);
    EXPECT_EQ(GetTopWindow(first), grandchild);
    SetLastError(0);
    EXPECT_EQ(GetTopWindow(second), nullptr);
    DestroyWindow(parent);
    SetLastError(0);
    EXPECT_EQ(GetTopWindow(parent), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(WindowTest, AWindowBelongsToTheThreadThatMadeIt) {
    HWND mine = Make("tzrapi-tests mine");
    ASSERT_NE(mine, nullptr);
    DWORD process = 0;
    EXPECT_EQ(GetWindowThreadProcessId(mine, &process), GetCurrentThreadId());
    EXPECT_NE(process, 0u);
    EXPECT_EQ(GetWindowThreadProcessId(mine, nullptr), GetCurrentThreadId());

    WindowThread other(kClass, "tzrapi-tests other");
    DWORD otherProcess = 0;
    EXPECT_EQ(GetWindowThreadProcessId(other.Window(), &otherProcess), other.Id());
    EXPECT_EQ(otherProcess, process);
    // Only its own thread may destroy a window.
    SetLastError(0);
    EXPECT_FALSE(DestroyWindow(other.Window()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(IsWindow(other.Window()));
    DestroyWindow(mine);

    SetLastError(0);
    EXPECT_EQ(GetWindowThreadProcessId(mine, &process), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(WindowTest, AThreadsWindowsGoWhenItEnds) {
    HWND left = nullptr;
    ASSERT_TRUE(RunOnNewThread([&] {
        left = CreateWindowExA(0, kClass, "tzrapi-tests left behind", WS_POPUP, 0, 0, 10, 10,
                               nullptr, nullptr, nullptr, nullptr);
    }));
    ASSERT_NE(left, nullptr);
    EXPECT_FALSE(IsWindow(left));
    EXPECT_EQ(FindWindowA(kClass, "tzrapi-tests left behind"), nullptr);
    SetLastError(0);
    EXPECT_EQ(SendMessageA(left, WM_USER, 0, 0), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(WindowTest, SetWindowLongAnswersTheStyleItReplaces) {
    HWND window = Make("tzrapi-tests style");
    ASSERT_NE(window, nullptr);
    LONG style = GetWindowLongA(window, GWL_STYLE);
    EXPECT_NE(style & WS_POPUP, 0);
    EXPECT_EQ(SetWindowLongA(window, GWL_STYLE, style | LVS_AUTOARRANGE), style);
    EXPECT_EQ(GetWindowLongA(window, GWL_STYLE), style | LVS_AUTOARRANGE);
    EXPECT_EQ(SetWindowLongA(window, GWL_STYLE, style), style | LVS_AUTOARRANGE);
    EXPECT_EQ(GetWindowLongA(window, GWL_STYLE), style);
    DestroyWindow(window);
    SetLastError(0);
    EXPECT_EQ(GetWindowLongA(window, GWL_STYLE), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(WindowTest, DestroyingAWindowDestroysItsChildrenAfterIt) {
    HWND parent = Make("tzrapi-tests doomed");
    HWND child = Make("child", parent);
    ASSERT_TRUE(parent && child);
    // WM_CLOSE's default answer destroys the window.
    SendMessageA(parent, WM_CLOSE, 0, 0);
    EXPECT_EQ(g_destroyed, (std::vector<HWND>{parent, child}));
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(child));
    // Gone: the platform answers ERROR_INVALID_WINDOW_HANDLE, Wine ERROR_ACCESS_DENIED.
    EXPECT_FALSE(DestroyWindow(parent));
}

} // namespace
