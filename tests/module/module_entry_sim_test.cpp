// The module as the host loader sees it: loading libtzrapi.so ran the entry point.
#include <gtest/gtest.h>

#include <string>

#include "include/tzrapi.h"
#include "module/module_state.h"
#include "tests/support/system_test.h"

namespace {

DWORD WINAPI InitialiseOwnRuntime(LPVOID result) {
    *static_cast<HRESULT*>(result) = CoInitialize(nullptr);
    CoUninitialize();
    return 0;
}

using ModuleEntryTest = SystemTest;

TEST_F(ModuleEntryTest, LoadingRanProcessAttach) {
    ASSERT_NE(g_moduleInstance, nullptr);
    char name[MAX_PATH + 1] = {};
    DWORD length = GetModuleFileNameA(g_moduleInstance, name, sizeof name);
    ASSERT_GT(length, 0u);
    std::string file(name, length);
    EXPECT_EQ(file.substr(file.find_last_of("/\\") + 1), "libtzrapi.so") << file;
    // The library was loaded on the main thread, which runs the tests.
    EXPECT_EQ(g_comInitialized, 1);
    EXPECT_EQ(g_comThreadId, GetCurrentThreadId());
}

TEST_F(ModuleEntryTest, ThreadsEndingKeepTheModulesInitialisation) {
    ASSERT_EQ(g_comInitialized, 1);
    HRESULT result = E_FAIL;
    HANDLE thread = CreateThread(nullptr, 0, &InitialiseOwnRuntime, &result, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    CloseHandle(thread);
    EXPECT_EQ(result, S_OK);
    // The loader ran the entry point for that thread's detach; the module's initialisation
    // belongs to the main thread and stays.
    EXPECT_EQ(g_comInitialized, 1);
    EXPECT_EQ(g_comThreadId, GetCurrentThreadId());
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    CoUninitialize();
}

} // namespace
