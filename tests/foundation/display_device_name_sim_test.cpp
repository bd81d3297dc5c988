// The display device name written into a caller's buffer, on the numbering and the other
// platform classes: the module-wide form's names, and a buffer too small for the name.
#include "foundation/platform_probes.h"

#include <cstring>
#include <string>

#include "sim/machine_builder.h"
#include "tests/support/system_test.h"

namespace {

class DisplayDeviceNameSimTest : public SystemTest {};

TEST_F(DisplayDeviceNameSimTest, WritesTheModuleWideNamesIntoTheCallersBuffer) {
    const struct {
        WORD display;
        int unit;
    } names[] = {{0, -1}, {0, 1}, {1, -1}, {1, 0}, {2, 1}, {65535, -2147483647 - 1}};
    for (bool numbered : {true, false}) {
        if (numbered) {
            sim::MachineBuilder().WindowsNt(5, 0).Install();
        } else {
            sim::MachineBuilder().WindowsNt(4, 0).Install();
        }
        for (const auto& c : names) {
            char buffer[40];
            std::memset(buffer, '#', sizeof buffer);
            ASSERT_TRUE(FormatDisplayDeviceName(c.display, c.unit, buffer, sizeof buffer));
            const std::string shared = DisplayDeviceName(c.display, c.unit);
            EXPECT_EQ(buffer, shared) << numbered << " " << c.display << " " << c.unit;
        }
    }
}

TEST_F(DisplayDeviceNameSimTest, ANameThatDoesNotFitLeavesTheBufferEmpty) {
    sim::MachineBuilder().WindowsNt(5, 0).Install();
    const std::string name = "\\\\.\\Display2\\Unit1";
    char buffer[32];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_FALSE(FormatDisplayDeviceName(2, 1, buffer, name.size()));
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[name.size()], '#'); // nothing past the capacity
    EXPECT_TRUE(FormatDisplayDeviceName(2, 1, buffer, name.size() + 1));
    EXPECT_EQ(buffer, name);

    // No byte to write: nothing is written.
    buffer[0] = '#';
    EXPECT_FALSE(FormatDisplayDeviceName(2, 1, buffer, 0));
    EXPECT_EQ(buffer[0], '#');
    // The caller's form leaves the module-wide name as it was.
    LPCSTR shared = DisplayDeviceName(1, -1);
    EXPECT_TRUE(FormatDisplayDeviceName(3, 0, buffer, sizeof buffer));
    EXPECT_STREQ(shared, "\\\\.\\Display1");
}

} // namespace
