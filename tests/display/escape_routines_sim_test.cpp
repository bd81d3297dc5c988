// The escape routines that work on a display name or a value of their own: the driver's
// registry write, the adapter record by name and the video value translation.
#include "display/escape_routines.h"

#include <cstring>
#include <string>

#include "sim/display_driver.h"
#include "sim/display_set.h"
#include "sim/machine.h"
#include "sim/machine_builder.h"
#include "tests/support/registry_probe.h"
#include "tests/support/system_test.h"

namespace {

class EscapeRoutinesSimTest : public SystemTest {};

TEST_F(EscapeRoutinesSimTest, DriverWritesANumberBelowItsOwnKey) {
    sim::MachineBuilder().WindowsNt(5, 0).FamilyDisplay().Install();
    ASSERT_TRUE(WriteRegistryThroughDriver("\\\\.\\Display1", 0x1234, "Mark", "ZvapiTimeTicks"));
    std::string key = sim::Machine::Current().Displays().Display(1)->DriverKey() + "\\Mark";
    HKEY mark = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_READ, &mark), ERROR_SUCCESS);
    DWORD value = 0, size = sizeof value, type = 0;
    EXPECT_EQ(RegQueryValueExA(mark, "ZvapiTimeTicks", nullptr, &type,
                               reinterpret_cast<BYTE*>(&value), &size),
              ERROR_SUCCESS);
    RegCloseKey(mark);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(value, 0x1234u);

    // Texts that do not fit their fields are refused before anything is sent.
    size_t before = sim::Machine::Current().Displays().Display(1)->Requests().size();
    EXPECT_FALSE(WriteRegistryThroughDriver("DISPLAY", 1, std::string(128, 'k').c_str(), "V"));
    EXPECT_FALSE(WriteRegistryThroughDriver("DISPLAY", 1, "K", std::string(64, 'v').c_str()));
    EXPECT_EQ(sim::Machine::Current().Displays().Display(1)->Requests().size(), before);
    EXPECT_TRUE(WriteRegistryThroughDriver("DISPLAY", 1, std::string(127, 'k').c_str(),
                                           std::string(63, 'v').c_str()));
    // No context, or a driver that refuses.
    EXPECT_FALSE(WriteRegistryThroughDriver("\\\\.\\Display4", 1, "K", "V"));
    sim::MachineBuilder()
        .WindowsNt(5, 0)
        .FamilyDisplay()
        .FailEscape(1, sim::kEscRegistryWrite)
        .Install();
    EXPECT_FALSE(WriteRegistryThroughDriver("DISPLAY", 1, "K", "V"));
}

TEST_F(EscapeRoutinesSimTest, AdapterRecordByName) {
    sim::MachineBuilder().WindowsNt(5, 0).FamilyDisplay().DriverlessDisplay().Install();
    AdapterRecord adapter{};
    ASSERT_TRUE(ReadAdapterRecordByName("\\\\.\\Display1", &adapter));
    DWORD boardType = 0;
    std::memcpy(&boardType, adapter.bytes + 4 * sim::kBoardTypeWord, sizeof boardType);
    EXPECT_EQ(boardType, 16u);
    EXPECT_FALSE(ReadAdapterRecordByName("\\\\.\\Display2", &adapter));
    EXPECT_FALSE(ReadAdapterRecordByName("\\\\.\\Display3", &adapter));
}

TEST_F(EscapeRoutinesSimTest, VideoValueIsTranslatedForTheVideoUnit) {
    sim::DisplayLayout layout;
    layout.videoTranslations.push_back({5, 6, 77});
    sim::MachineBuilder().WindowsNt(5, 0).Display(layout).Install();
    CDeviceContext dc = OpenDisplayContext("DISPLAY");
    VideoValueRecord values{{5, 6, 0}};
    EXPECT_EQ(VideoValueIo(dc.Get(), layout.videoUnit, &values), 0u);
    EXPECT_EQ(values.values[2], 77u);
    VideoValueRecord other{{1, 2, 3}};
    EXPECT_NE(VideoValueIo(dc.Get(), layout.videoUnit + 1, &other), 0u);
}

} // namespace
