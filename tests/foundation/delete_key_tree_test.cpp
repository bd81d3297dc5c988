#include "foundation/delete_key_tree.h"

#include <string>

#include "tests/support/registry_probe.h"
#include "tests/support/system_test.h"

namespace {

class DeleteKeyTreeTest : public SystemTest {
protected:
    void SetUp() override {
        SystemTest::SetUp();
        scratch_ = Make("");
    }
    void TearDown() override {
        RegCloseKey(scratch_);
        SystemTest::TearDown();
    }

    // Creates a key below the scratch key (with a value, so it is not bare) and returns it open.
    HKEY Make(const std::string& path) {
        std::string full = path.empty() ? ScratchKey() : ScratchKey() + "\\" + path;
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, full.c_str(), 0, nullptr,
                                  REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const BYTE data[] = {'v', 0};
        RegSetValueExA(key, "Value", 0, REG_SZ, data, sizeof data);
        return key;
    }
    void MakeClosed(const std::string& path) { RegCloseKey(Make(path)); }
    bool Exists(const std::string& path) {
        return KeyExists(HKEY_CURRENT_USER, ScratchKey() + "\\" + path);
    }

    HKEY scratch_ = nullptr;
};

TEST_F(DeleteKeyTreeTest, RemovesTheWholeSubtreeAndTheKey) {
    for (const char* path : {"Target\\A\\A1", "Target\\A\\A2\\Deep\\Deeper", "Target\\B",
                             "Target\\C\\C1", "Targets\\Kept", "Sibling"}) {
        MakeClosed(path);
    }
    DeleteKeyTree(scratch_, "Target");
    EXPECT_FALSE(Exists("Target"));
    EXPECT_TRUE(Exists("Targets\\Kept"));
    EXPECT_TRUE(Exists("Sibling"));
}

TEST_F(DeleteKeyTreeTest, NamesBelowAnOpenParentAndPaths) {
    MakeClosed("Outer\\Inner\\Leaf");
    MakeClosed("Outer\\Other");
    HKEY outer = Make("Outer");
    DeleteKeyTree(outer, "Inner");
    RegCloseKey(outer);
    EXPECT_FALSE(Exists("Outer\\Inner"));
    EXPECT_TRUE(Exists("Outer\\Other"));

    DeleteKeyTree(HKEY_CURRENT_USER, (ScratchKey() + "\\Outer").c_str());
    EXPECT_FALSE(Exists("Outer"));
}

TEST_F(DeleteKeyTreeTest, MissingKeyIsLeftAlone) {
    MakeClosed("Sibling\\Child");
    DeleteKeyTree(scratch_, "Missing");
    DeleteKeyTree(scratch_, "Sibling\\Missing");
    EXPECT_TRUE(Exists("Sibling\\Child"));
}

// An empty name would name the parent itself; nothing below it may go, and the parent's handle
// stays open for its owner.
TEST_F(DeleteKeyTreeTest, EmptyNameDeletesNothing) {
    MakeClosed("Child\\Grandchild");
    DeleteKeyTree(scratch_, "");
    DeleteKeyTree(scratch_, nullptr);
    EXPECT_TRUE(Exists("Child\\Grandchild"));
    const BYTE data[] = {'x', 0};
    EXPECT_EQ(RegSetValueExA(scratch_, "StillOpen", 0, REG_SZ, data, sizeof data), ERROR_SUCCESS);
}

} // namespace
