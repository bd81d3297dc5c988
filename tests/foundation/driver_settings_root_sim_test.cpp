// The driver settings root by extended platform class. On 2003 the root is looked up through the
// module's own system-scheme export (the look-up's display order, its failures and its cache are
// tested with the schemes, tests/schemes/driver_root_sim_test.cpp).
#include "foundation/driver_settings_root.h"

#include <cstring>
#include <string>

#include "sim/display_driver.h"
#include "sim/display_set.h"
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
        {2003, 1, nullptr}, // the driver's own key, found by its mark
    };
    for (const auto& c : cases) {
        sim::MachineBuilder().PlatformClass(c.platformClass).FamilyDisplay().Install();
        char root[kDriverRootSize];
        std::memset(root, '#', sizeof root);
        EXPECT_EQ(GetDriverSettingsRoot(root), c.result) << c.platformClass;
        const std::string expected =
            c.root != nullptr ? c.root : sim::Machine::Current().Displays().Display(1)->DriverKey();
        EXPECT_EQ(root, expected) << c.platformClass;
    }
}

} // namespace
