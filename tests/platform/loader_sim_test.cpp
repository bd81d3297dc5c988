// The host loader: recorded modules, their entry points for process and thread attach and
// detach, and the module calls that find them.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "include/tzrapi.h"
#include "platform/host/loader.h"
#include "platform/win32.h"

namespace {

struct EntryCall {
    HMODULE module;
    DWORD reason; // a DLL_* reason, or kRoutine for the thread's start routine
    DWORD thread;
};
constexpr DWORD kRoutine = 100;

std::mutex g_lock;
std::vector<EntryCall> g_calls;

void Record(HMODULE module, DWORD reason) {
    std::lock_guard<std::mutex> hold(g_lock);
    g_calls.push_back({module, reason, GetCurrentThreadId()});
}

BOOL WINAPI RecordingEntry(HINSTANCE module, DWORD reason, LPVOID) {
    Record(module, reason);
    return TRUE;
}

BOOL WINAPI RefusingEntry(HINSTANCE module, DWORD reason, LPVOID) {
    Record(module, reason);
    return reason != DLL_PROCESS_ATTACH;
}

DWORD WINAPI Routine(LPVOID) {
    Record(nullptr, kRoutine);
    return 7;
}

class LoaderSimTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::lock_guard<std::mutex> hold(g_lock);
        g_calls.clear();
    }

    // The calls of the given modules (and of start routines), in order.
    std::vector<EntryCall> CallsOf(std::vector<HMODULE> modules) {
        modules.push_back(nullptr);
        std::lock_guard<std::mutex> hold(g_lock);
        std::vector<EntryCall> calls;
        for (const EntryCall& call : g_calls) {
            for (HMODULE module : modules) {
                if (call.module == module) {
                    calls.push_back(call);
                }
            }
        }
        return calls;
    }

    static std::string FileName(HMODULE module) {
        char path[MAX_PATH + 1] = {};
        DWORD length = GetModuleFileNameA(module, path, sizeof path);
        return std::string(path, length);
    }
};

TEST_F(LoaderSimTest, AttachCallsTheEntryPointAndRecordsThePath) {
    const char* path = "/opt/zorvane/lib/tzrtest-one.dll";
    HMODULE module = HostLoaderAttach(path, &RecordingEntry);
    ASSERT_NE(module, nullptr);
    std::vector<EntryCall> calls = CallsOf({module});
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].reason, static_cast<DWORD>(DLL_PROCESS_ATTACH));
    EXPECT_EQ(calls[0].thread, GetCurrentThreadId());
    EXPECT_EQ(FileName(module), path);

    HostLoaderDetach(module);
    calls = CallsOf({module});
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].reason, static_cast<DWORD>(DLL_PROCESS_DETACH));
    EXPECT_EQ(calls[1].thread, GetCurrentThreadId());
    SetLastError(0);
    EXPECT_EQ(GetModuleFileNameA(module, nullptr, 0), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_EQ(GetModuleHandleA("tzrtest-one.dll"), nullptr);
}

TEST_F(LoaderSimTest, ModuleHandleIsFoundByFileName) {
    HMODULE module = HostLoaderAttach("/opt/zorvane/lib/TzrTest-Two.dll", &RecordingEntry);
    ASSERT_NE(module, nullptr);
    HMODULE plain = HostLoaderAttach("/opt/zorvane/lib/tzrtest-plain", &RecordingEntry);
    ASSERT_NE(plain, nullptr);
    struct Case {
        const char* name;
        HMODULE expected;
    } cases[] = {
        {"tzrtest-two.dll", module},
        {"TZRTEST-TWO.DLL", module},
        {"tzrtest-two", module}, // no extension: ".dll" is meant
        {"/opt/zorvane/lib/tzrtest-two.dll", module},
        {"/elsewhere/tzrtest-two.dll", nullptr},
        {"tzrtest-plain.", plain}, // a final dot: no extension at all
        {"tzrtest-plain", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetModuleHandleA(c.name), c.expected) << c.name;
    }
    EXPECT_EQ(FileName(nullptr), FileName(GetModuleHandleA(nullptr))); // the executable
    HostLoaderDetach(plain);
    HostLoaderDetach(module);
}

TEST_F(LoaderSimTest, ThreadsAttachBeforeTheirRoutineAndDetachAfterIt) {
    HMODULE first = HostLoaderAttach("/opt/zorvane/lib/tzrtest-first.dll", &RecordingEntry);
    HMODULE second = HostLoaderAttach("/opt/zorvane/lib/tzrtest-second.dll", &RecordingEntry);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, &Routine, nullptr, 0, &id);
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(WaitForSingleObject(thread, 10000), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 7u);
    CloseHandle(thread);

    std::vector<EntryCall> calls = CallsOf({first, second});
    struct Expected {
        HMODULE module;
        DWORD reason;
    } expected[] = {
        {first, DLL_PROCESS_ATTACH}, {second, DLL_PROCESS_ATTACH}, {first, DLL_THREAD_ATTACH},
        {second, DLL_THREAD_ATTACH}, {nullptr, kRoutine},          {second, DLL_THREAD_DETACH},
        {first, DLL_THREAD_DETACH},
    };
    ASSERT_EQ(calls.size(), std::size(expected));
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].module, expected[i].module) << i;
        EXPECT_EQ(calls[i].reason, expected[i].reason) << i;
        EXPECT_EQ(calls[i].thread, i < 2 ? GetCurrentThreadId() : id) << i;
    }
    HostLoaderDetach(second);
    HostLoaderDetach(first);
}

TEST_F(LoaderSimTest, RefusedAttachIsUndoneAndFails) {
    SetLastError(0);
    EXPECT_EQ(HostLoaderAttach("/opt/zorvane/lib/tzrtest-refusing.dll", &RefusingEntry), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
    EXPECT_EQ(GetModuleHandleA("tzrtest-refusing.dll"), nullptr);
    std::lock_guard<std::mutex> hold(g_lock);
    ASSERT_EQ(g_calls.size(), 2u);
    EXPECT_EQ(g_calls[0].reason, static_cast<DWORD>(DLL_PROCESS_ATTACH));
    EXPECT_EQ(g_calls[1].reason, static_cast<DWORD>(DLL_PROCESS_DETACH));
}

TEST_F(LoaderSimTest, ModuleRecordedTwiceIsAttachedAndDetachedOnce) {
    const char* path = "/opt/zorvane/lib/tzrtest-twice.dll";
    HMODULE module = HostLoaderAttach(path, &RecordingEntry);
    EXPECT_EQ(HostLoaderAttach(path, &RecordingEntry), module);
    EXPECT_EQ(CallsOf({module}).size(), 1u);
    HostLoaderDetach(module);
    EXPECT_EQ(CallsOf({module}).size(), 1u);
    EXPECT_EQ(GetModuleHandleA("tzrtest-twice.dll"), module);
    HostLoaderDetach(module);
    std::vector<EntryCall> calls = CallsOf({module});
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].reason, static_cast<DWORD>(DLL_PROCESS_DETACH));
}

TEST_F(LoaderSimTest, ProcAddressAnswersOnlyTheModulesOwnExports) {
    HMODULE module = GetModuleHandleA("libtzrapi.so");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(module, "DllCanUnloadNow")),
              reinterpret_cast<void*>(&DllCanUnloadNow));
    struct Case {
        HMODULE module;
        LPCSTR name;
        DWORD error;
    } cases[] = {
        {module, "dllcanunloadnow", ERROR_PROC_NOT_FOUND}, // names are compared exactly
        {module, "RegOpenKeyExA", ERROR_PROC_NOT_FOUND},   // a library the module depends on
        {module, reinterpret_cast<LPCSTR>(ULONG_PTR{1}), ERROR_PROC_NOT_FOUND}, // an ordinal
        {module, nullptr, ERROR_PROC_NOT_FOUND},
        {reinterpret_cast<HMODULE>(ULONG_PTR{0x1230}), "DllCanUnloadNow", ERROR_MOD_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(GetProcAddress(c.module, c.name), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
    }
    // A module recorded by the loader that the dynamic linker never loaded has no exports.
    HMODULE recorded = HostLoaderAttach("/opt/zorvane/lib/tzrtest-exports.dll", &RecordingEntry);
    ASSERT_NE(recorded, nullptr);
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(recorded, "DllCanUnloadNow"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    HostLoaderDetach(recorded);
}

} // namespace
