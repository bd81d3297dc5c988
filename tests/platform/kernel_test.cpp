// Kernel calls as the platform documents them: the last-error code, handles, mutexes, threads
// and waits, the machine's folders, the version query and module names.
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "tests/support/system_test.h"

namespace {

class KernelTest : public SystemTest {};

// Runs a routine on a thread of its own (CreateThread) and waits for it to end.
template <class Routine> DWORD RunOnThread(Routine routine) {
    struct Call {
        static DWORD WINAPI Start(LPVOID parameter) {
            (*static_cast<Routine*>(parameter))();
            return 0;
        }
    };
    HANDLE thread = CreateThread(nullptr, 0, &Call::Start, &routine, 0, nullptr);
    EXPECT_NE(thread, nullptr);
    DWORD result = WaitForSingleObject(thread, 10000);
    CloseHandle(thread);
    return result;
}

TEST_F(KernelTest, LastErrorIsKeptPerThread) {
    SetLastError(1234);
    DWORD seenThere = 0;
    RunOnThread([&seenThere] {
        seenThere = GetLastError();
        SetLastError(5678);
    });
    EXPECT_EQ(GetLastError(), 1234u);
    EXPECT_NE(seenThere, 1234u);
}

TEST_F(KernelTest, ClosingABadHandleFailsWithInvalidHandle) {
    HANDLE mutex = CreateMutexA(nullptr, FALSE, nullptr);
    ASSERT_NE(mutex, nullptr);
    EXPECT_TRUE(CloseHandle(mutex));
    for (HANDLE bad : {mutex, static_cast<HANDLE>(nullptr)}) {
        SetLastError(0);
        EXPECT_FALSE(CloseHandle(bad));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    }
    SetLastError(0);
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(KernelTest, MutexIsReentrantForItsOwnerAndCountsEachWait) {
    HANDLE mutex = CreateMutexA(nullptr, FALSE, nullptr);
    ASSERT_NE(mutex, nullptr);
    EXPECT_EQ(WaitForSingleObject(mutex, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(mutex));
    // Still held once: another thread cannot take it.
    DWORD there = 0;
    RunOnThread([&] { there = WaitForSingleObject(mutex, 0); });
    EXPECT_EQ(there, static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_TRUE(ReleaseMutex(mutex));
    SetLastError(0);
    EXPECT_FALSE(ReleaseMutex(mutex));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
    CloseHandle(mutex);
}

TEST_F(KernelTest, InitialOwnerHoldsTheMutexAndOthersMayNotReleaseIt) {
    HANDLE mutex = CreateMutexA(nullptr, TRUE, nullptr);
    ASSERT_NE(mutex, nullptr);
    DWORD waited = 0;
    BOOL released = TRUE;
    DWORD releaseError = 0;
    RunOnThread([&] {
        waited = WaitForSingleObject(mutex, 0);
        released = ReleaseMutex(mutex);
        releaseError = GetLastError();
    });
    EXPECT_EQ(waited, static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_FALSE(released);
    EXPECT_EQ(releaseError, static_cast<DWORD>(ERROR_NOT_OWNER));

    EXPECT_TRUE(ReleaseMutex(mutex));
    RunOnThread([&] {
        waited = WaitForSingleObject(mutex, 0);
        ReleaseMutex(mutex);
    });
    EXPECT_EQ(waited, WAIT_OBJECT_0);
    CloseHandle(mutex);
}

TEST_F(KernelTest, MutexOfAnEndedOwnerIsAcquiredAsAbandoned) {
    HANDLE mutex = CreateMutexA(nullptr, FALSE, nullptr);
    ASSERT_NE(mutex, nullptr);
    DWORD taken = 0;
    EXPECT_EQ(RunOnThread([&] { taken = WaitForSingleObject(mutex, 0); }), WAIT_OBJECT_0);
    EXPECT_EQ(taken, WAIT_OBJECT_0);
    // The thread ended holding it: the next owner is told, and then owns it.
    EXPECT_EQ(WaitForSingleObject(mutex, 0), static_cast<DWORD>(WAIT_ABANDONED));
    EXPECT_TRUE(ReleaseMutex(mutex));
    EXPECT_EQ(WaitForSingleObject(mutex, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(mutex));
    CloseHandle(mutex);
}

TEST_F(KernelTest, WaitGivesUpAfterItsTimeout) {
    HANDLE mutex = CreateMutexA(nullptr, TRUE, nullptr);
    ASSERT_NE(mutex, nullptr);
    DWORD waited = 0;
    DWORD took = 0;
    // The time-out runs on the platform's millisecond tick: the real one under Wine, the
    // machine's virtual clock on the host.
    RunOnThread([&] {
        DWORD start = GetTickCount();
        waited = WaitForSingleObject(mutex, 100);
        took = GetTickCount() - start;
    });
    EXPECT_EQ(waited, static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_GE(took, 80u);
    ReleaseMutex(mutex);
    CloseHandle(mutex);
}

TEST_F(KernelTest, WaitEndsWhenTheMutexIsReleased) {
    HANDLE mutex = CreateMutexA(nullptr, TRUE, nullptr);
    ASSERT_NE(mutex, nullptr);
    DWORD waited = 0;
    std::thread waiter([&] {
        waited = WaitForSingleObject(mutex, 10000);
        ReleaseMutex(mutex);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(ReleaseMutex(mutex));
    waiter.join();
    EXPECT_EQ(waited, WAIT_OBJECT_0);
    CloseHandle(mutex);
}

TEST_F(KernelTest, NamedMutexIsOpenedAgainByItsName) {
    const char* name = "tzrapi-tests-KernelTest-NamedMutex";
    HANDLE first = CreateMutexA(nullptr, TRUE, name);
    ASSERT_NE(first, nullptr);
    SetLastError(0);
    HANDLE second = CreateMutexA(nullptr, FALSE, name);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    DWORD there = 0;
    RunOnThread([&] { there = WaitForSingleObject(second, 0); });
    EXPECT_EQ(there, static_cast<DWORD>(WAIT_TIMEOUT)); // the same mutex, held here
    EXPECT_TRUE(ReleaseMutex(second));
    CloseHandle(second);
    CloseHandle(first);
}

struct ThreadRecord {
    DWORD id = 0;
    LPVOID parameter = nullptr;
    HANDLE gate = nullptr;
};

DWORD WINAPI RecordingThread(LPVOID parameter) {
    auto* record = static_cast<ThreadRecord*>(parameter);
    record->id = GetCurrentThreadId();
    record->parameter = parameter;
    WaitForSingleObject(record->gate, INFINITE); // held by the creator until it lets go
    ReleaseMutex(record->gate);
    return 0x2A;
}

TEST_F(KernelTest, ThreadRunsWithItsParameterAndIsSignalledWithItsExitCode) {
    ThreadRecord record;
    record.gate = CreateMutexA(nullptr, TRUE, nullptr);
    ASSERT_NE(record.gate, nullptr);
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, &RecordingThread, &record, 0, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_NE(id, GetCurrentThreadId());

    // Running: not signalled, and no exit code yet.
    EXPECT_EQ(WaitForSingleObject(thread, 50), static_cast<DWORD>(WAIT_TIMEOUT));
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));

    ReleaseMutex(record.gate);
    EXPECT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 0x2Au);
    EXPECT_EQ(record.id, id);
    EXPECT_EQ(record.parameter, &record);
    // Ended threads stay signalled.
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0);
    CloseHandle(thread);
    CloseHandle(record.gate);

    SetLastError(0);
    EXPECT_FALSE(GetExitCodeThread(record.gate, &code));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(KernelTest, FolderQueriesAnswerTheLengthOrTheSizeNeeded) {
    char folder[MAX_PATH + 1];
    UINT length = GetWindowsDirectoryA(folder, sizeof folder);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(length, std::strlen(folder));
    EXPECT_NE(folder[length - 1], '\\');
    char shortBuffer[3];
    EXPECT_EQ(GetWindowsDirectoryA(shortBuffer, sizeof shortBuffer), length + 1);

    DWORD tempLength = GetTempPathA(sizeof folder, folder);
    ASSERT_GT(tempLength, 0u);
    EXPECT_EQ(tempLength, std::strlen(folder));
    EXPECT_EQ(folder[tempLength - 1], '\\');
    EXPECT_EQ(GetTempPathA(sizeof shortBuffer, shortBuffer), tempLength + 1);
}

TEST_F(KernelTest, VersionQueryChecksTheSizeOfTheRecord) {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info - 1;
    SetLastError(0);
    EXPECT_FALSE(GetVersionExA(&info));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionExA(&info));
    EXPECT_TRUE(info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS ||
                info.dwPlatformId == VER_PLATFORM_WIN32_NT);
    EXPECT_GE(info.dwMajorVersion, 4u);
    EXPECT_LT(std::strlen(info.szCSDVersion), sizeof info.szCSDVersion);
}

TEST_F(KernelTest, VersionQueryFillsTheExtendedRecordOnTheNtLine) {
    OSVERSIONINFOEXA ex;
    std::memset(&ex, 0, sizeof ex);
    ex.dwOSVersionInfoSize = sizeof ex;
    ASSERT_TRUE(GetVersionExA(reinterpret_cast<LPOSVERSIONINFOA>(&ex)));
    EXPECT_EQ(ex.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
    EXPECT_GE(ex.dwMajorVersion, 5u);
    EXPECT_NE(ex.wProductType, 0);
}

TEST_F(KernelTest, ExecutableFileNameIsTruncatedToTheBuffer) {
    char path[MAX_PATH + 1];
    DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    ASSERT_GT(length, 4u);
    EXPECT_EQ(length, std::strlen(path));

    char shortBuffer[5];
    SetLastError(0);
    EXPECT_EQ(GetModuleFileNameA(nullptr, shortBuffer, sizeof shortBuffer), 5u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(std::string(shortBuffer, 4), std::string(path, 4));
}

TEST_F(KernelTest, ModuleLookUpsOfUnknownModulesFail) {
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr); // the executable
    SetLastError(0);
    EXPECT_EQ(GetModuleHandleA("tzrapi-no-such-module.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    char path[MAX_PATH + 1];
    SetLastError(0);
    EXPECT_EQ(GetModuleFileNameA(reinterpret_cast<HMODULE>(static_cast<ULONG_PTR>(0x1230)), path,
                                 sizeof path),
              0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST_F(KernelTest, ProcAddressOfAMissingExportFails) {
    // A null module is the executable, as its own handle is.
    for (HMODULE module : {GetModuleHandleA(nullptr), HMODULE{nullptr}}) {
        SetLastError(0);
        EXPECT_EQ(GetProcAddress(module, "TzrNoSuchExport"), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    }
}

TEST_F(KernelTest, SystemDirectoryAnswersItsLengthOrTheSizeNeeded) {
    char directory[MAX_PATH] = {};
    UINT length = GetSystemDirectoryA(directory, sizeof directory);
    ASSERT_GT(length, 3u);
    EXPECT_EQ(length, std::strlen(directory));
    EXPECT_NE(directory[length - 1], '\\');
    EXPECT_EQ(directory[1], ':');
    // A buffer that is too short gets nothing; the answer is the size with the terminator.
    std::string shortBuffer(length, 'x');
    EXPECT_EQ(GetSystemDirectoryA(shortBuffer.data(), length), length + 1);
    EXPECT_EQ(GetSystemDirectoryA(nullptr, 0), length + 1);
}

} // namespace
