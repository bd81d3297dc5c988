// The display adapter table: which displays are probed, in which order, and how each is
// classified.
#include "display/adapter_table.h"

#include <string>

#include "sim/display_set.h"
#include "sim/machine.h"
#include "sim/machine_builder.h"
#include "tests/support/system_test.h"

namespace {

class AdapterTableSimTest : public SystemTest {
protected:
    // Builds the table and walks it: the types in order.
    std::vector<WORD> Walk(CAdapterTable& table) {
        std::vector<WORD> types;
        WORD cursor = 0;
        WORD type = 0;
        while (table.EnumAdapters(&type, &cursor) && cursor != CAdapterTable::kEndCursor) {
            types.push_back(type);
        }
        return types;
    }
    std::string Key(int display) {
        return sim::Machine::Current().Displays().Display(display)->DriverKey();
    }
};

TEST_F(AdapterTableSimTest, OnlyTheFamilysDisplayIsListed) {
    sim::MachineBuilder()
        .WindowsNt(5, 0)
        .ForeignDisplay()
        .FamilyDisplay()
        .ForeignDisplay()
        .Install();
    CAdapterTable table;
    EXPECT_EQ(Walk(table), std::vector<WORD>{CAdapterTable::kFamilyDriver});
    EXPECT_STREQ(table.GetEntry(0).name, "\\\\.\\Display2\\Unit0");
    EXPECT_EQ(std::string(table.GetEntry(0).description), Key(2));

    char name[CAdapterTable::kTextSize] = "unchanged";
    std::string key = Key(2);
    std::string tail = key.substr(key.rfind('\\') + 1);
    ASSERT_TRUE(table.FindNameByDescription(tail.c_str(), name));
    EXPECT_STREQ(name, "\\\\.\\Display2\\Unit0");
    char missing[CAdapterTable::kTextSize] = "unchanged";
    EXPECT_FALSE(table.FindNameByDescription("no such driver", missing));
    EXPECT_STREQ(missing, "unchanged");
}

TEST_F(AdapterTableSimTest, ProbingStopsAtTheFirstMissingDisplay) {
    sim::DisplayLayout gap;
    gap.numberedNames = false;
    sim::MachineBuilder().WindowsNt(5, 0).FamilyDisplay().Display(gap).FamilyDisplay().Install();
    CAdapterTable table;
    EXPECT_EQ(Walk(table).size(), 1u);
    EXPECT_TRUE(sim::Machine::Current().Displays().Display(3)->Requests().empty());
}

TEST_F(AdapterTableSimTest, DisplayWithoutUnitNamesIsOpenedByItsOwnName) {
    sim::DisplayLayout layout;
    layout.unitNames = 0;
    sim::MachineBuilder().WindowsNt(5, 0).Display(layout).Install();
    CAdapterTable table;
    ASSERT_EQ(Walk(table).size(), 1u);
    EXPECT_STREQ(table.GetEntry(0).name, "\\\\.\\Display1");
}

TEST_F(AdapterTableSimTest, NoNumberedFirstDisplayFallsBackToDisplay) {
    sim::DisplayLayout first;
    first.numberedNames = false;
    sim::MachineBuilder().WindowsNt(5, 0).Display(first).Install();
    CAdapterTable table;
    ASSERT_EQ(Walk(table).size(), 1u);
    EXPECT_STREQ(table.GetEntry(0).name, "DISPLAY");
}

TEST_F(AdapterTableSimTest, UnnumberedPlatformsNameDisplayThreeTimes) {
    sim::MachineBuilder().WindowsNt(4, 0).FamilyDisplay().Install();
    CAdapterTable table;
    EXPECT_EQ(Walk(table).size(), 3u);
    for (DWORD i = 0; i < table.GetCount(); ++i) {
        EXPECT_STREQ(table.GetEntry(i).name, "DISPLAY");
    }
}

TEST_F(AdapterTableSimTest, ForeignDriverOnTheKnownBoardIsListedWithoutDescription) {
    sim::DisplayLayout foreign;
    foreign.driver = sim::DriverKind::Foreign;
    foreign.description = "Zorvane orbisline 7";
    sim::MachineBuilder().Windows9x().Display(foreign).CardVxd(1).Install();
    CAdapterTable table;
    EXPECT_EQ(Walk(table), std::vector<WORD>{CAdapterTable::kKnownBoard});
    EXPECT_STREQ(table.GetEntry(0).name, "\\\\.\\Display1\\Unit0");
    EXPECT_STREQ(table.GetEntry(0).description, "");
}

TEST_F(AdapterTableSimTest, UnreadableIdentityLeavesTheDisplayOut) {
    sim::MachineBuilder()
        .WindowsNt(5, 0)
        .FamilyDisplay()
        .FamilyDisplay()
        .FailEscape(1, sim::kEscIdentity)
        .Install();
    CAdapterTable table;
    ASSERT_EQ(Walk(table).size(), 1u);
    EXPECT_STREQ(table.GetEntry(0).name, "\\\\.\\Display2\\Unit0");
}

TEST_F(AdapterTableSimTest, CursorWalksAndEndsAtTheMark) {
    sim::MachineBuilder().WindowsNt(5, 0).FamilyDisplay().FamilyDisplay().Install();
    CAdapterTable table;
    WORD cursor = 0;
    WORD type = 0;
    ASSERT_TRUE(table.EnumAdapters(&type, &cursor));
    EXPECT_EQ(cursor, 1);
    ASSERT_TRUE(table.EnumAdapters(&type, &cursor));
    EXPECT_EQ(cursor, 2);
    type = 77;
    cursor = 5;
    EXPECT_TRUE(table.EnumAdapters(&type, &cursor));
    EXPECT_EQ(cursor, CAdapterTable::kEndCursor);
    EXPECT_EQ(type, 77);

    // Nothing of the family: an empty table answers false and writes nothing.
    sim::MachineBuilder().WindowsNt(5, 0).ForeignDisplay().Install();
    cursor = 0;
    EXPECT_FALSE(table.EnumAdapters(&type, &cursor));
    EXPECT_EQ(type, 77);
    EXPECT_EQ(cursor, 0);
    char name[CAdapterTable::kTextSize];
    EXPECT_FALSE(table.FindNameByDescription("", name));
}

} // namespace
