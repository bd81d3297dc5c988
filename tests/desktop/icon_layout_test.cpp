// Saving and restoring the layout against a list view of the test's own (a window that answers
// the list-view messages from a table), so the registry side runs on both builds; and the
// export where no shell runs.
#include <string>
#include <vector>

#include "desktop/icon_layout.h"
#include "desktop/shell_hook.h"
#include "include/tzrapi.h"
#include "tests/support/registry_probe.h"
#include "tests/support/system_test.h"
#include "tests/support/window_thread.h"

namespace {

const char kClass[] = "tzrapi-tests-list-view";

struct Item {
    std::string label;
    LONG x;
    LONG y;
};
struct Move {
    int item;
    LPARAM position;
    bool autoArranged;
};

// The table behind the stand-in list view, and what was asked of it.
std::vector<Item> g_items;
std::vector<Move> g_moves;
// Run at each search, to change the registry under the walk.
void (*g_onFind)() = nullptr;

LRESULT CALLBACK ListView(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
    bool valid = index >= 0 && index < static_cast<int>(g_items.size());
    switch (message) {
    case LVM_GETITEMCOUNT:
        return static_cast<LRESULT>(g_items.size());
    case LVM_GETITEMTEXTA: {
        auto* item = reinterpret_cast<LVITEMA*>(lParam);
        std::string text = valid ? g_items[static_cast<size_t>(index)].label : "";
        text.resize(std::min(text.size(), static_cast<size_t>(item->cchTextMax - 1)));
        text.copy(item->pszText, text.size());
        item->pszText[text.size()] = '\0';
        return static_cast<LRESULT>(text.size());
    }
    case LVM_GETITEMPOSITION:
        if (!valid) {
            return FALSE;
        }
        *reinterpret_cast<POINT*>(lParam) = {g_items[static_cast<size_t>(index)].x,
                                             g_items[static_cast<size_t>(index)].y};
        return TRUE;
    case LVM_FINDITEMA: {
        if (g_onFind != nullptr) {
            g_onFind();
        }
        const auto* find = reinterpret_cast<const LVFINDINFOA*>(lParam);
        for (size_t i = 0; i < g_items.size(); ++i) {
            if (_stricmp(g_items[i].label.c_str(), find->psz) == 0) {
                return static_cast<LRESULT>(i);
            }
        }
        return -1;
    }
    case LVM_SETITEMPOSITION:
        g_moves.push_back(
            {index, lParam, (GetWindowLongA(window, GWL_STYLE) & LVS_AUTOARRANGE) != 0});
        return TRUE;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

class IconLayoutTest : public SystemTest {
protected:
    void SetUp() override {
        SystemTest::SetUp();
        RegisterTestClass(kClass, &ListView);
        g_items.clear();
        g_moves.clear();
        g_onFind = nullptr;
        listView_ = CreateWindowExA(0, kClass, "tzrapi-tests list view", WS_POPUP | LVS_AUTOARRANGE,
                                    0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(listView_, nullptr);
    }
    void TearDown() override {
        DestroyWindow(listView_);
        SystemTest::TearDown();
    }
    std::string Layout() const { return ScratchKey() + "\\Desktop"; }
    void Store(const char* name, DWORD type, const void* data, DWORD size) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, Layout().c_str(), 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size);
        RegCloseKey(key);
    }
    bool Stored(const char* name, StoredIconPosition* position) {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, Layout().c_str(), 0, KEY_READ, &key) !=
            ERROR_SUCCESS) {
            return false;
        }
        DWORD type = 0;
        DWORD size = sizeof *position;
        LONG status =
            RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(position), &size);
        RegCloseKey(key);
        return status == ERROR_SUCCESS && type == REG_BINARY && size == sizeof *position;
    }

    HWND listView_ = nullptr;
};

TEST_F(IconLayoutTest, SaveWritesEachLabelsPositionIntoAFreshKey) {
    g_items = {{"A", 1, -2}, {"B", 70000, 3}, {std::string(300, 'L'), 4, 5}};
    Store("Old", REG_DWORD, "\1\0\0\0", 4);
    SaveIconLayout(Layout().c_str(), HKEY_CURRENT_USER, listView_);
    StoredIconPosition position{};
    ASSERT_TRUE(Stored("A", &position));
    EXPECT_EQ(position.x, 1);
    EXPECT_EQ(position.y, -2);
    ASSERT_TRUE(Stored("B", &position));
    EXPECT_EQ(position.x, 70000);
    // A label longer than the text buffer is read cut to 259 characters.
    EXPECT_TRUE(Stored(std::string(MAX_PATH - 1, 'L').c_str(), &position));
    EXPECT_FALSE(Stored("Old", &position));
}

TEST_F(IconLayoutTest, RestoreMovesWithAutoArrangeOffAndPutsTheStyleBack) {
    g_items = {{"A", 0, 0}, {"B", 0, 0}};
    StoredIconPosition a{0x12345, -2};
    Store("a", REG_BINARY, &a, sizeof a);
    Store("B", REG_DWORD, "\1\0\0\0", 4);
    LONG style = GetWindowLongA(listView_, GWL_STYLE);
    RestoreIconLayout(Layout().c_str(), HKEY_CURRENT_USER, listView_);
    ASSERT_EQ(g_moves.size(), 1u);
    EXPECT_EQ(g_moves[0].item, 0);
    EXPECT_EQ(g_moves[0].position, MAKELPARAM(0x2345, 0xFFFE));
    EXPECT_FALSE(g_moves[0].autoArranged);
    EXPECT_EQ(GetWindowLongA(listView_, GWL_STYLE), style);
}

TEST_F(IconLayoutTest, RestoreOfAMissingKeyTouchesNothing) {
    g_items = {{"A", 0, 0}};
    LONG style = GetWindowLongA(listView_, GWL_STYLE);
    RestoreIconLayout(Layout().c_str(), HKEY_CURRENT_USER, listView_);
    EXPECT_TRUE(g_moves.empty());
    EXPECT_EQ(GetWindowLongA(listView_, GWL_STYLE), style);
}

// The key deleted under the walk makes every further index fail: the walk ends.
TEST_F(IconLayoutTest, RestoreEndsWhenTheKeyGoesDuringTheWalk) {
    g_items = {{"A", 0, 0}};
    StoredIconPosition position{1, 1};
    Store("A", REG_BINARY, &position, sizeof position);
    Store("B", REG_BINARY, &position, sizeof position);
    static std::string layout;
    layout = Layout();
    g_onFind = [] {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, layout.c_str(), 0, KEY_ALL_ACCESS, &key) ==
            ERROR_SUCCESS) {
            RegDeleteValueA(key, "A");
            RegDeleteValueA(key, "B");
            RegCloseKey(key);
        }
        RegDeleteKeyA(HKEY_CURRENT_USER, layout.c_str());
    };
    RestoreIconLayout(Layout().c_str(), HKEY_CURRENT_USER, listView_);
    EXPECT_LE(g_moves.size(), 1u);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, Layout()));
}

TEST_F(IconLayoutTest, WithoutADesktopShellTheExportChangesNothing) {
    if (FindWindowA("ProgMan", nullptr) != nullptr) {
        GTEST_SKIP() << "a desktop shell runs here";
    }
    StoredIconPosition position{7, 8};
    Store("A", REG_BINARY, &position, sizeof position);
    DWORD start = GetTickCount();
    EXPECT_EQ(ZVSerializeDesktopIcons(Layout().c_str(), 1), 0);
    EXPECT_EQ(ZVSerializeDesktopIcons(Layout().c_str(), 0), 0);
    // Neither call waited for a hook to run.
    EXPECT_LT(GetTickCount() - start, kHookWaitMilliseconds);
    ASSERT_TRUE(Stored("A", &position));
    EXPECT_EQ(position.x, 7);
}

} // namespace
