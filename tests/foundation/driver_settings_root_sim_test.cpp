// The driver settings root by extended platform class. On 2003 the root is looked up through the
// module's own system-scheme export; until the module exports it, the look-up fails as it does
// when the export cannot be reached.
#include "foundation/driver_settings_root.h"

#include <cstring>
#include <string>

#include "foundation/module_instance.h"
#include "sim/machine_builder.h"
#include "tests/support/system_test.h"

namespace {

class DriverSettingsRootSimTest : public SystemTest {};

TEST_F(DriverSettingsRootSimTest, RootByExtendedPlatformClass) {
    const struct {
        int platformClass;
        int result;
        const char* root;
    } cases[] = {
        {0, 1, "Software\\Lumora"},
        {1000, 1, "Software\\Lumora"},
        {1001, 1, "Software\\Lumora"},
        {1002, 1, "Software\\Lumora"},
        {2000, 1, "Software\\Lumora"},
        {2001, 1, "System\\CurrentControlSet\\Services\\lumora"},
        {2002, 1, "System\\CurrentControlSet\\Services\\lumora"},
        {2003, 0, ""},
    };
    for (const auto& c : cases) {
        sim::MachineBuilder().PlatformClass(c.platformClass).FamilyDisplay().Install();
        char root[kDriverRootSize];
        std::memset(root, '#', sizeof root);
        EXPECT_EQ(GetDriverSettingsRoot(root), c.result) << c.platformClass;
        EXPECT_STREQ(root, c.root) << c.platformClass;
    }
}

TEST_F(DriverSettingsRootSimTest, LookUpFailsWhileTheSystemSchemeExportIsMissing) {
    sim::MachineBuilder().PlatformClass(2003).FamilyDisplay().Install();
    ASSERT_NE(g_moduleInstance, nullptr);
    ASSERT_EQ(GetProcAddress(g_moduleInstance, "ZVGetSystemScheme"), nullptr);
    char root[kDriverRootSize] = "untouched";
    EXPECT_EQ(LookUpDriverRoot(root), 0);
    // A failed look-up caches nothing: the next one searches again and fails again.
    EXPECT_EQ(LookUpDriverRoot(root), 0);
    EXPECT_EQ(GetDriverSettingsRoot(root), 0);
    EXPECT_STREQ(root, "");
}

} // namespace
