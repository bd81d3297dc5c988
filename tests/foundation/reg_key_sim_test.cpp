#include "foundation/reg_key.h"

#include "sim/machine.h"
#include "sim/registry_store.h"
#include "tests/support/system_test.h"

namespace {

using RegKeySimTest = SystemTest;

TEST_F(RegKeySimTest, WritesBelowARefusingKeyFailAndKeepTheHeldKey) {
    CRegKey key;
    ASSERT_EQ(key.Open(ScratchKey().c_str(), 0x2001f, HKEY_CURRENT_USER, 1), 1);
    ASSERT_EQ(key.WriteNumber("Number", 5), 1);
    sim::Machine::Current().Registry().SetReadOnly("HKEY_CURRENT_USER\\" + ScratchKey(), true);

    const BYTE blob[] = {1, 2};
    EXPECT_EQ(key.WriteNumber("Number", 6), 0);
    EXPECT_EQ(key.WriteString("Text", "x"), 0);
    EXPECT_EQ(key.WriteBinary("Blob", blob, sizeof blob), 0);
    EXPECT_EQ(key.WriteClassId(IID_IUnknown), 0);

    HKEY held = key.GetHandle();
    EXPECT_EQ(key.Open("Child", 0x2001f, nullptr, 1), 0);
    EXPECT_EQ(key.GetHandle(), held);
    EXPECT_EQ(key.ReadNumber("Number", 0), 5);
}

} // namespace
