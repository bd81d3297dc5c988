// Event calls as the platform documents them: manual and automatic reset, opening a named
// event again, a name held by another kind of object, and a waiter woken by another thread.
#include "tests/support/system_test.h"

namespace {

class EventTest : public SystemTest {};

DWORD WINAPI SetTheEvent(LPVOID event) {
    return SetEvent(static_cast<HANDLE>(event)) ? 0 : 1;
}

TEST_F(EventTest, ManualResetStaysSignalledAndAutoResetLetsOneWaitThrough) {
    HANDLE manual = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE automatic = CreateEventA(nullptr, FALSE, TRUE, nullptr);
    ASSERT_TRUE(manual && automatic);
    EXPECT_EQ(WaitForSingleObject(manual, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_TRUE(SetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ResetEvent(manual));
    EXPECT_EQ(WaitForSingleObject(manual, 0), static_cast<DWORD>(WAIT_TIMEOUT));

    EXPECT_EQ(WaitForSingleObject(automatic, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(automatic, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    CloseHandle(manual);
    CloseHandle(automatic);

    SetLastError(0);
    EXPECT_FALSE(SetEvent(manual));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(EventTest, ANamedEventIsOpenedAgainAsItIs) {
    const char* name = "tzrapi-tests-EventTest-named";
    HANDLE first = CreateEventA(nullptr, TRUE, FALSE, name);
    ASSERT_NE(first, nullptr);
    SetLastError(0);
    HANDLE second = CreateEventA(nullptr, FALSE, TRUE, name); // mode and state ignored
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_EQ(WaitForSingleObject(first, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    SetEvent(second);
    EXPECT_EQ(WaitForSingleObject(first, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(second, 0), WAIT_OBJECT_0); // still manual reset
    CloseHandle(second);
    CloseHandle(first);

    const char* mutexName = "tzrapi-tests-EventTest-mutex";
    HANDLE mutex = CreateMutexA(nullptr, FALSE, mutexName);
    ASSERT_NE(mutex, nullptr);
    SetLastError(0);
    EXPECT_EQ(CreateEventA(nullptr, TRUE, FALSE, mutexName), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    CloseHandle(mutex);
}

TEST_F(EventTest, AWaiterWakesWhenAnotherThreadSetsTheEvent) {
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    HANDLE thread = CreateThread(nullptr, 0, &SetTheEvent, event, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(event, INFINITE), WAIT_OBJECT_0);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    CloseHandle(event);
}

} // namespace
