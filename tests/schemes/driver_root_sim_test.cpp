// The driver settings root of extended platform class 2003: the driver's own key, found through
// the module's "ZVGetSystemScheme" export by a card that has the driver mark it, and then kept
// for the process (the fixture empties the cache before each test).
#include <cstring>
#include <string>

#include "foundation/driver_settings_root.h"
#include "sim/display_driver.h"
#include "sim/display_set.h"
#include "sim/machine_builder.h"
#include "tests/support/system_test.h"

namespace {

class DriverRootSimTest : public SystemTest {
protected:
    static size_t Requests(sim::Machine& machine, int display, uint32_t function) {
        return machine.Displays().Display(display)->RequestCount(function);
    }
    static size_t AllRequests(sim::Machine& machine) {
        size_t count = 0;
        for (int display = 1; machine.Displays().Display(display) != nullptr; ++display) {
            count += machine.Displays().Display(display)->Requests().size();
        }
        return count;
    }
};

TEST_F(DriverRootSimTest, FailedLookUpKeepsNothingAndTheNextCallSearchesAgain) {
    // "DISPLAY" and "\\.\DISPLAY1" both reach the first display, so a driver that refuses to
    // mark its key is asked twice.
    const struct {
        const char* what;
        void (*build)(sim::MachineBuilder&);
        size_t marks; // marking requests the first display gets
    } failing[] = {
        {"foreign driver", [](sim::MachineBuilder& b) { b.ForeignDisplay(); }, 0},
        {"mark refused",
         [](sim::MachineBuilder& b) { b.FamilyDisplay().FailEscape(1, sim::kEscRegistryWrite); },
         2},
    };
    char root[kDriverRootSize];
    for (const auto& c : failing) {
        SCOPED_TRACE(c.what);
        sim::MachineBuilder builder;
        c.build(builder.PlatformClass(2003));
        sim::Machine& machine = builder.Install();
        std::strcpy(root, "old");
        EXPECT_EQ(GetDriverSettingsRoot(root), 0);
        EXPECT_STREQ(root, "");
        EXPECT_EQ(Requests(machine, 1, sim::kEscRegistryWrite), c.marks);
        // Searched again, with the same outcome.
        EXPECT_EQ(GetDriverSettingsRoot(root), 0);
        EXPECT_EQ(Requests(machine, 1, sim::kEscRegistryWrite), 2 * c.marks);
    }
}

TEST_F(DriverRootSimTest, TheDisplaysAreAskedInOrderUntilOneFindsItsMark) {
    // The first display's card has board type 0: it is dropped without being asked to mark
    // (its folder would be "UnusedRegistryKey", which it would find). The second display's card
    // finds its mark, and the third is never asked.
    sim::DisplayLayout noBoard;
    noBoard.adapter.words[sim::kBoardTypeWord] = 0;
    sim::Machine& machine = sim::MachineBuilder()
                                .PlatformClass(2003)
                                .Display(noBoard)
                                .FamilyDisplay()
                                .FamilyDisplay()
                                .Install();
    char root[kDriverRootSize];
    ASSERT_EQ(GetDriverSettingsRoot(root), 1);
    EXPECT_EQ(root, machine.Displays().Display(2)->DriverKey());
    EXPECT_EQ(Requests(machine, 1, sim::kEscRegistryWrite), 0u);
    EXPECT_EQ(Requests(machine, 2, sim::kEscRegistryWrite), 1u);
    EXPECT_EQ(Requests(machine, 3, sim::kEscRegistryWrite), 0u);
}

TEST_F(DriverRootSimTest, FoundRootIsKeptEvenOnAMachineThatWouldFindAnother) {
    sim::Machine& machine = sim::MachineBuilder().PlatformClass(2003).FamilyDisplay().Install();
    char root[kDriverRootSize];
    ASSERT_EQ(GetDriverSettingsRoot(root), 1);
    EXPECT_EQ(root, machine.Displays().Display(1)->DriverKey());

    // Answered from the cache: no scheme is built, so no display hears of it.
    const size_t before = AllRequests(machine);
    char again[kDriverRootSize] = {};
    EXPECT_EQ(GetDriverSettingsRoot(again), 1);
    EXPECT_STREQ(again, root);
    EXPECT_EQ(AllRequests(machine), before);

    sim::DisplayLayout noBoard;
    noBoard.adapter.words[sim::kBoardTypeWord] = 0;
    sim::Machine& other =
        sim::MachineBuilder().PlatformClass(2003).Display(noBoard).FamilyDisplay().Install();
    ASSERT_NE(other.Displays().Display(2)->DriverKey(), std::string(root));
    EXPECT_EQ(LookUpDriverRoot(again), 1);
    EXPECT_STREQ(again, root);
    EXPECT_EQ(AllRequests(other), 0u);
}

} // namespace
