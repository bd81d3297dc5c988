// Window calls on the host: dialogs come from a template of the module's resource script, as
// the host's resource compiler wrote it; error codes follow the documentation where Wine differs.
#include <gtest/gtest.h>

#include "foundation/module_instance.h"
#include "platform/win32.h"
#include "sim/machine_builder.h"

namespace {

LPARAM g_initParameter = 0;
HWND g_initDialog = nullptr;

INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        g_initDialog = dialog;
        g_initParameter = lParam;
        return TRUE;
    }
    if (message == WM_CLOSE) {
        DestroyWindow(dialog);
    }
    return 0;
}

TEST(WindowSimTest, TheDialogIsMadeFromTheModulesTemplate) {
    sim::MachineBuilder().Install();
    ASSERT_NE(g_moduleInstance, nullptr);
    HWND dialog =
        CreateDialogParamA(g_moduleInstance, MAKEINTRESOURCEA(101), nullptr, &Procedure, 0x5A);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(g_initDialog, dialog);
    EXPECT_EQ(g_initParameter, 0x5A);
    // A top-level window of the dialog class with the template's caption and style.
    EXPECT_EQ(FindWindowA("#32770", "ZVAPI IPC"), dialog);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE)),
              static_cast<DWORD>(WS_CAPTION | DS_SETFONT));
    EXPECT_EQ(GetWindowThreadProcessId(dialog, nullptr), GetCurrentThreadId());
    EXPECT_EQ(SendMessageA(dialog, WM_CLOSE, 0, 0), 0);
    EXPECT_FALSE(IsWindow(dialog));
}

TEST(WindowSimTest, AMissingTemplateMakesNoDialog) {
    sim::MachineBuilder().Install();
    SetLastError(0);
    EXPECT_EQ(CreateDialogParamA(g_moduleInstance, MAKEINTRESOURCEA(102), nullptr, &Procedure, 0),
              nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    SetLastError(0);
    EXPECT_EQ(CreateDialogParamA(g_moduleInstance, "IPC", nullptr, &Procedure, 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    // The executable has no dialog templates at all.
    SetLastError(0);
    EXPECT_EQ(CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(101), nullptr,
                                 &Procedure, 0),
              nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_TYPE_NOT_FOUND));
}

// Where Wine's codes differ from the documented ones, the host keeps the documented ones.
TEST(WindowSimTest, TheHostAnswersTheDocumentedErrorCodes) {
    sim::MachineBuilder().Install();
    SetLastError(0);
    EXPECT_EQ(CreateWindowExA(0, "tzrapi-tests-no-such-class", "", WS_POPUP, 0, 0, 1, 1, nullptr,
                              nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CANNOT_FIND_WND_CLASS));
    SetLastError(0);
    EXPECT_FALSE(DestroyWindow(reinterpret_cast<HWND>(static_cast<ULONG_PTR>(0x4))));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    SetLastError(0);
    EXPECT_FALSE(PostThreadMessageA(0x3, WM_NULL, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_THREAD_ID));
}

} // namespace
