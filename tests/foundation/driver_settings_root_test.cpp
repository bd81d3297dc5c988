// The board folders of the driver's settings, by board type.
#include "foundation/driver_settings_root.h"

#include <cstring>
#include <string>

#include "tests/support/system_test.h"

namespace {

class DriverSettingsRootTest : public SystemTest {};

TEST_F(DriverSettingsRootTest, BoardFolderByType) {
    const struct {
        DWORD type;
        const char* folder;
    } cases[] = {
        {16, "QUVO"},
        {189, "QUVO"},
        {20, "LumoraSX"},
        {103, "LumoraMX"},
        {0, "UnusedRegistryKey"},
        {17, "UnusedRegistryKey"},
        {0xFFFFFFFF, "UnusedRegistryKey"},
    };
    for (const auto& c : cases) {
        char folder[kDriverRootSize];
        std::memset(folder, '#', sizeof folder);
        EXPECT_EQ(GetBoardFolder(c.type, folder), 1);
        EXPECT_STREQ(folder, c.folder) << c.type;
    }
}

} // namespace
