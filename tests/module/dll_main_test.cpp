#include <gtest/gtest.h>

#include <functional>

#include "include/tzrapi.h"
#include "module/module_state.h"
#include "tests/support/run_on_thread.h"
#include "tests/support/system_test.h"

namespace {

bool HeldOnThisThread() {
    return g_comInitialized == 1 && g_comThreadId == GetCurrentThreadId();
}

// Each test starts with the module holding no initialisation and ends with the module's own
// state as it found it.
class DllMainTest : public SystemTest {
protected:
    void SetUp() override {
        SystemTest::SetUp();
        heldByThisThread_ = HeldOnThisThread();
        DllMain(g_moduleInstance, DLL_PROCESS_DETACH, nullptr);
        ASSERT_EQ(g_comInitialized, 0);
    }
    void TearDown() override {
        if (heldByThisThread_) {
            DllMain(g_moduleInstance, DLL_PROCESS_ATTACH, nullptr);
        }
        SystemTest::TearDown();
    }

private:
    bool heldByThisThread_ = false;
};

TEST_F(DllMainTest, AnotherThreadsDetachLeavesBothInitialisations) {
    struct {
        BOOL attached = FALSE;
        bool held = false;
        HRESULT otherFirst = E_FAIL;
        BOOL otherDetached = FALSE;
        HRESULT otherAfterDetach = E_FAIL;
        bool heldAfterOther = false;
        HRESULT ownWhileHeld = E_FAIL;
        bool heldAfterOwnDetach = true;
        HRESULT ownAfterDetach = E_FAIL;
        bool otherRan = false;
    } seen;
    ASSERT_TRUE(RunOnNewThread([&] {
        seen.attached = DllMain(g_moduleInstance, DLL_PROCESS_ATTACH, nullptr);
        seen.held = HeldOnThisThread();
        // A thread that initialises the runtime itself, then ends while the module is loaded.
        seen.otherRan = RunOnNewThread([&] {
            seen.otherFirst = CoInitialize(nullptr);
            seen.otherDetached = DllMain(g_moduleInstance, DLL_THREAD_DETACH, nullptr) &&
                                 DllMain(g_moduleInstance, DLL_PROCESS_DETACH, nullptr);
            seen.otherAfterDetach = CoInitialize(nullptr);
            CoUninitialize();
            CoUninitialize();
        });
        seen.heldAfterOther = HeldOnThisThread();
        seen.ownWhileHeld = CoInitialize(nullptr);
        CoUninitialize();
        DllMain(g_moduleInstance, DLL_THREAD_DETACH, nullptr);
        seen.heldAfterOwnDetach = g_comInitialized != 0;
        seen.ownAfterDetach = CoInitialize(nullptr);
        CoUninitialize();
    }));
    EXPECT_TRUE(seen.attached);
    EXPECT_TRUE(seen.held);
    ASSERT_TRUE(seen.otherRan);
    EXPECT_EQ(seen.otherFirst, S_OK);
    EXPECT_TRUE(seen.otherDetached);
    EXPECT_EQ(seen.otherAfterDetach, S_FALSE) << "the other thread lost its own initialisation";
    EXPECT_TRUE(seen.heldAfterOther) << "the module gave up its initialisation elsewhere";
    EXPECT_EQ(seen.ownWhileHeld, S_FALSE);
    // The initialising thread's detach gives it back exactly once.
    EXPECT_FALSE(seen.heldAfterOwnDetach);
    EXPECT_EQ(seen.ownAfterDetach, S_OK);
}

TEST_F(DllMainTest, ProcessDetachOnTheInitialisingThreadGivesItBack) {
    bool held = false;
    bool heldAfterDetach = true;
    HRESULT afterDetach = E_FAIL;
    ASSERT_TRUE(RunOnNewThread([&] {
        DllMain(g_moduleInstance, DLL_PROCESS_ATTACH, nullptr);
        held = HeldOnThisThread();
        DllMain(g_moduleInstance, DLL_PROCESS_DETACH, nullptr);
        heldAfterDetach = g_comInitialized != 0;
        afterDetach = CoInitialize(nullptr);
        CoUninitialize();
    }));
    EXPECT_TRUE(held);
    EXPECT_FALSE(heldAfterDetach);
    EXPECT_EQ(afterDetach, S_OK);
}

TEST_F(DllMainTest, AttachOnAnInitialisedThreadIsBalancedToo) {
    bool held = false;
    HRESULT afterDetach = E_FAIL;
    HRESULT afterOwnRelease = E_FAIL;
    ASSERT_TRUE(RunOnNewThread([&] {
        CoInitialize(nullptr);
        // The module's CoInitialize answers S_FALSE here; it still needs its CoUninitialize.
        DllMain(g_moduleInstance, DLL_PROCESS_ATTACH, nullptr);
        held = HeldOnThisThread();
        DllMain(g_moduleInstance, DLL_THREAD_DETACH, nullptr);
        afterDetach = CoInitialize(nullptr);
        CoUninitialize();
        CoUninitialize();
        afterOwnRelease = CoInitialize(nullptr);
        CoUninitialize();
    }));
    EXPECT_TRUE(held);
    EXPECT_EQ(afterDetach, S_FALSE);
    EXPECT_EQ(afterOwnRelease, S_OK);
}

} // namespace
