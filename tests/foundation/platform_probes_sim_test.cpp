// The platform probes on simulated machines of every platform class.
#include "foundation/platform_probes.h"

#include <string>

#include "sim/machine_builder.h"
#include "tests/support/system_test.h"

namespace {

class PlatformProbesSimTest : public SystemTest {};

struct ClassCase {
    sim::PlatformVersion version;
    WORD osClass;
    WORD osClassEx;
};

TEST_F(PlatformProbesSimTest, ClassifiesEveryPlatformVersion) {
    const ClassCase cases[] = {
        {{sim::kPlatform9x, 4, 0, 950, ""}, kOs9xFirst, kOs9xFirst},
        {{sim::kPlatform9x, 4, 0, 1109, ""}, kOs9xFirst, kOs9xFirst},
        {{sim::kPlatform9x, 4, 0, 1110, ""}, kOs9xSecond, kOs9xSecond},
        {{sim::kPlatform9x, 4, 0, 1997, ""}, kOs9xSecond, kOs9xSecond},
        {{sim::kPlatform9x, 4, 0, 1998, ""}, kOsUnknown, kOsUnknown},
        {{sim::kPlatform9x, 4, 10, 1998, ""}, kOs9xNumbered, kOs9xNumbered},
        {{sim::kPlatform9x, 4, 90, 3000, ""}, kOs9xNumbered, kOs9xNumbered},
        {{sim::kPlatformNt, 2, 0, 100, ""}, kOsUnknown, kOsUnknown},
        {{sim::kPlatformNt, 3, 51, 1057, ""}, kOsNt3, kOsNt3},
        {{sim::kPlatformNt, 4, 0, 1381, ""}, kOsNt4, kOsNt4},
        {{sim::kPlatformNt, 5, 0, 2195, ""}, kOsNtNumbered, kOsNtNumbered},
        {{sim::kPlatformNt, 5, 1, 2600, ""}, kOsNtNumbered, kOsNtLater},
        {{sim::kPlatformNt, 6, 0, 6000, ""}, kOsNtNumbered, kOsNtNumbered},
        {{sim::kPlatformNt, 6, 1, 7600, ""}, kOsNtNumbered, kOsNtLater},
        {{0, 3, 11, 0, ""}, kOsUnknown, kOsUnknown},
    };
    for (const ClassCase& c : cases) {
        sim::MachineBuilder().Version(c.version).Install();
        SCOPED_TRACE(std::to_string(c.version.platformId) + " " + std::to_string(c.version.major) +
                     "." + std::to_string(c.version.minor) + "." + std::to_string(c.version.build));
        EXPECT_EQ(GetOsClass(), c.osClass);
        EXPECT_EQ(GetOsClassEx(), c.osClassEx);
    }
}

TEST_F(PlatformProbesSimTest, NumberedDisplayNamesOnlyOnTheNumberingClasses) {
    struct NameCase {
        sim::PlatformVersion version;
        bool numbered;
    };
    const NameCase cases[] = {
        {{sim::kPlatformNt, 5, 0, 2195, ""}, true},  {{sim::kPlatformNt, 5, 1, 2600, ""}, true},
        {{sim::kPlatform9x, 4, 10, 1998, ""}, true}, {{sim::kPlatformNt, 4, 0, 1381, ""}, false},
        {{sim::kPlatform9x, 4, 0, 950, ""}, false},
    };
    for (const NameCase& c : cases) {
        sim::MachineBuilder().Version(c.version).Install();
        SCOPED_TRACE(std::to_string(c.version.major) + "." + std::to_string(c.version.minor));
        EXPECT_STREQ(DisplayDeviceName(0, -1), "DISPLAY");
        EXPECT_STREQ(DisplayDeviceName(1, -1), c.numbered ? "\\\\.\\Display1" : "DISPLAY");
        EXPECT_STREQ(DisplayDeviceName(1, 0), c.numbered ? "\\\\.\\Display1\\Unit0" : "DISPLAY");
        EXPECT_STREQ(DisplayDeviceName(2, 1), c.numbered ? "\\\\.\\Display2\\Unit1" : "DISPLAY");
        EXPECT_EQ(DisplayNumberFromName("\\\\.\\display3\\unit0"), c.numbered ? 3 : 0);
        EXPECT_EQ(UnitFromName("\\\\.\\display3\\unit0"), c.numbered ? 0 : -1);
        EXPECT_EQ(UnitFromName("\\\\.\\Display2\\Unit1"), c.numbered ? 1 : -1);
        EXPECT_EQ(UnitFromName("\\\\.\\Display2"), -1);
        EXPECT_EQ(DisplayNumberFromName("DISPLAY"), 0);
    }
}

TEST_F(PlatformProbesSimTest, DisplayNameHoldsTheLargestNumbers) {
    sim::MachineBuilder().WindowsNt(5, 0).Install();
    EXPECT_STREQ(DisplayDeviceName(65535, -2147483647 - 1), "\\\\.\\Display65535\\Unit-2147483648");
}

TEST_F(PlatformProbesSimTest, ConfigManagerIsLookedForOffTheNtFourAndFiveClasses) {
    // NT 4 and NT 5 never look.
    sim::MachineBuilder().WindowsNt(4, 0).Install();
    EXPECT_EQ(IsConfigManagerMissing(), 0);
    sim::MachineBuilder().WindowsNt(5, 1).Install();
    EXPECT_EQ(IsConfigManagerMissing(), 0);
    // NT 3 has no dynamic data root.
    sim::MachineBuilder().WindowsNt(3, 51).Install();
    EXPECT_EQ(IsConfigManagerMissing(), 1);
    // The 9x line answers by the configuration manager's key.
    sim::MachineBuilder().Windows9x().Install();
    EXPECT_EQ(IsConfigManagerMissing(), 1);
    sim::MachineBuilder().Windows9x().Key("HKEY_DYN_DATA\\Config Manager\\Enum").Install();
    EXPECT_EQ(IsConfigManagerMissing(), 0);
}

} // namespace
