// Class-id text on the simulated machine: a program id is looked up below HKEY_CLASSES_ROOT.
#include <gtest/gtest.h>

#include "platform/win32.h"
#include "sim/machine_builder.h"

namespace {

TEST(ComSimTest, ClsidFromStringLooksUpARegisteredProgramId) {
    sim::MachineBuilder()
        .String("HKEY_CLASSES_ROOT\\Zorvane.Card\\CLSID", "",
                "{9D8078C1-E19A-11D0-A228-08001708F6A5}")
        .String("HKEY_CLASSES_ROOT\\Zorvane.Broken\\CLSID", "", "not a class id")
        .Install();
    const CLSID card = {
        0x9D8078C1, 0xE19A, 0x11D0, {0xA2, 0x28, 0x08, 0x00, 0x17, 0x08, 0xF6, 0xA5}};
    CLSID id{};
    EXPECT_EQ(CLSIDFromString(OLESTR("zorvane.card"), &id), S_OK);
    EXPECT_TRUE(IsEqualGUID(id, card));
    EXPECT_EQ(CLSIDFromString(OLESTR("Zorvane.Broken"), &id), CO_E_CLASSSTRING);
    EXPECT_EQ(CLSIDFromString(OLESTR("Zorvane.Absent"), &id), CO_E_CLASSSTRING);
}

} // namespace
