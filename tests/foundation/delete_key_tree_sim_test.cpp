#include "foundation/delete_key_tree.h"

#include <string>

#include "sim/machine.h"
#include "sim/registry_store.h"
#include "tests/support/system_test.h"

namespace {

using DeleteKeyTreeSimTest = SystemTest;

// A subkey that refuses deletion stays, and so does every key above it; the other subkeys go.
TEST_F(DeleteKeyTreeSimTest, UndeletableSubkeyKeepsItsParents) {
    sim::RegistryStore& registry = sim::Machine::Current().Registry();
    std::string target = "HKEY_CURRENT_USER\\" + ScratchKey() + "\\Target";
    for (const char* path : {"\\A\\Locked", "\\A\\Free", "\\B"}) {
        ASSERT_NE(registry.Create(target + path), nullptr);
    }
    registry.SetReadOnly(target + "\\A\\Locked", true);

    DeleteKeyTree(HKEY_CURRENT_USER, (ScratchKey() + "\\Target").c_str());

    EXPECT_NE(registry.Find(target + "\\A\\Locked"), nullptr);
    EXPECT_EQ(registry.Find(target + "\\A\\Free"), nullptr);
    EXPECT_EQ(registry.Find(target + "\\B"), nullptr);
    registry.SetReadOnly(target + "\\A\\Locked", false);
}

} // namespace
