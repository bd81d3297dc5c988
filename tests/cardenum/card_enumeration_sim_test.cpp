// The card enumeration on simulated machines of both platform lines: the dynamic card list
// ZVEnumerateCard rebuilds from the card list and the present devices (the configuration
// manager's on the 9x line, the PCI helper's on NT 4 and NT 5), its result codes, and the card
// list's fixed fields.
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "cardenum/card_enumerator.h"
#include "include/tzrapi.h"
#include "sim/machine.h"
#include "sim/machine_builder.h"
#include "sim/registry_store.h"
#include "tests/support/failing_allocations.h"
#include "tests/support/registry_probe.h"
#include "tests/support/system_test.h"

namespace {

constexpr char k9xRoot[] = "Software\\Lumora\\CardEnum";
constexpr char kNtRoot[] = "System\\CurrentControlSet\\Services\\lumora\\CardEnum";
constexpr unsigned char kFill = 0xCC;

std::string Dynamic(const std::string& root) {
    return root + "\\DynCardEnum";
}

using Names = std::vector<std::string>;

// The card keys below the dynamic list in listing order, or nothing when the list is missing.
std::optional<Names> CardKeys(const std::string& root) {
    return SubkeyNames(HKEY_LOCAL_MACHINE, Dynamic(root));
}

// A text value of a card key; "-" when it is missing.
std::string Value(const std::string& root, const std::string& card, const char* name) {
    std::string text;
    return ReadText(HKEY_LOCAL_MACHINE, Dynamic(root) + "\\" + card, name, &text) ? text : "-";
}

size_t ValueCount(const std::string& root, const std::string& card) {
    return ReadValues(HKEY_LOCAL_MACHINE, Dynamic(root) + "\\" + card).size();
}

std::string KeyClass(const std::string& path) {
    auto key = sim::Machine::Current().Registry().Find("HKEY_LOCAL_MACHINE\\" + path);
    return key ? key->keyClass : "(missing)";
}

sim::ConfigManagerDevice Device(const std::string& entry, const std::string& hardwareKey,
                                const std::string& driver = "Display\\0001") {
    sim::ConfigManagerDevice device;
    device.entry = entry;
    device.hardwareKey = hardwareKey;
    device.driver = driver;
    device.defaultKey = false;
    return device;
}

sim::SupportedCard Card(const std::string& name, const std::string& vendor = "1A5E",
                        const std::string& device = "0107") {
    sim::SupportedCard card;
    card.name = name;
    card.vendorId = vendor;
    card.deviceId = device;
    return card;
}

// A card-list entry with its maker and description texts ("" leaves a text out).
sim::SupportedCard Described(const std::string& name, const std::string& mfg,
                             const std::string& description) {
    sim::SupportedCard card = Card(name);
    if (!mfg.empty()) {
        card.mfg = mfg;
    }
    if (!description.empty()) {
        card.deviceDesc = description;
    }
    return card;
}

// A 9x machine with the family's display, the configuration manager's entry for its adapter
// (hardware key "PCI\VEN_1A5E&DEV_0107\000800_1", driver "Display\0000") and a stale dynamic
// list that the enumeration must remove first.
sim::MachineBuilder NineXMachine() {
    sim::MachineBuilder builder;
    builder.Windows9x().FamilyDisplay().CardVxd(1).Key(std::string("HKEY_LOCAL_MACHINE\\") +
                                                       Dynamic(k9xRoot) + "\\Stale\\Below");
    return builder;
}

class CardEnumerationSimTest : public SystemTest {};

TEST_F(CardEnumerationSimTest, TwoIdenticalCardsOnThe9xLineGiveNameAndNameOne) {
    NineXMachine()
        .ConfigManagerEntry(Device("0002", "PCI\\VEN_1A5E&DEV_0107\\000900"))
        // A monitor carries its adapter's ids; it is never a card.
        .ConfigManagerEntry(Device("0003", "MONITOR\\ZVM0001\\VEN_1A5E&DEV_0107"))
        .ConfigManagerEntry(Device("0004", "PCI\\VEN_10DE&DEV_0110\\000100"))
        .CardListEntry(Card("Alpha"))
        .CardListEntry(Card("Beta", "10DE", "0110"))
        .Install();
    EXPECT_EQ(ZVEnumerateCard(), ZV_ENUM_DONE);
    EXPECT_EQ(CardKeys(k9xRoot), (Names{"Alpha", "Alpha(1)", "Beta"}));
    EXPECT_EQ(KeyClass(Dynamic(k9xRoot)), "CardEnumeration");
    EXPECT_EQ(KeyClass(Dynamic(k9xRoot) + "\\Alpha(1)"), "Card");
    // The first card's driver key is the family display's; the others name no display.
    EXPECT_EQ(Value(k9xRoot, "Alpha", "Driver"), "Display\\0000");
    EXPECT_EQ(Value(k9xRoot, "Alpha", "Display"), "\\\\.\\Display1\\Unit0");
    EXPECT_EQ(Value(k9xRoot, "Alpha(1)", "Driver"), "Display\\0001");
    EXPECT_EQ(Value(k9xRoot, "Alpha(1)", "Display"), "-");
    EXPECT_EQ(ValueCount(k9xRoot, "Beta"), 1u);

    // A second enumeration rebuilds the same list from scratch.
    EXPECT_EQ(ZVEnumerateCard(), ZV_ENUM_DONE);
    EXPECT_EQ(CardKeys(k9xRoot), (Names{"Alpha", "Alpha(1)", "Beta"}));
}

TEST_F(CardEnumerationSimTest, Which9xDevicesMatchACardListEntry) {
    struct Case {
        const char* what;
        std::vector<sim::SupportedCard> cards;
        std::optional<std::string> deviceMfg, deviceDesc;
        WORD result;
        Names keys;
    } cases[] = {
        // The ids in the hardware key are upper-case, and the pattern test keeps to the case.
        {"lower-case ids", {Card("Alpha", "1a5e", "0107")}, {}, {}, ZV_ENUM_NO_PRESENT_CARD, {}},
        {"no texts to compare", {Card("Alpha")}, "Zorvane", "Lumora 3D", ZV_ENUM_DONE, {"Alpha"}},
        {"texts equal without regard to case",
         {Described("Alpha", "ZORVANE", "lumora 3d")},
         "Zorvane",
         "Lumora 3D",
         ZV_ENUM_DONE,
         {"Alpha"}},
        {"the device tree has no texts",
         {Described("Alpha", "Other", "Other")},
         {},
         {},
         ZV_ENUM_DONE,
         {"Alpha"}},
        {"another maker",
         {Described("Alpha", "Other", "")},
         "Zorvane",
         {},
         ZV_ENUM_NO_PRESENT_CARD,
         {}},
        {"another description",
         {Described("Alpha", "", "Lumora 2D")},
         "Zorvane",
         "Lumora 3D",
         ZV_ENUM_NO_PRESENT_CARD,
         {}},
        // An entry is compared with the first card whose ids it carries only.
        {"the first card of the ids does not match",
         {Described("A", "Other", ""), Card("B")},
         "Zorvane",
         {},
         ZV_ENUM_NO_PRESENT_CARD,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::ConfigManagerDevice device = Device("0001", "PCI\\VEN_1A5E&DEV_0107\\000800");
        device.deviceMfg = c.deviceMfg;
        device.deviceDesc = c.deviceDesc;
        sim::MachineBuilder builder;
        builder.Windows9x().ConfigManagerEntry(device);
        for (const sim::SupportedCard& card : c.cards) {
            builder.CardListEntry(card);
        }
        builder.Install();
        EXPECT_EQ(ZVEnumerateCard(), c.result);
        if (c.result == ZV_ENUM_DONE) {
            EXPECT_EQ(CardKeys(k9xRoot), c.keys);
        } else {
            // The list is built only once a present card is found.
            EXPECT_EQ(CardKeys(k9xRoot), std::nullopt);
        }
    }
}

// A configuration-manager entry whose device-tree key does not open is given up, and the walk
// goes on with the next entry, whether the scan starts or continues after a match.
TEST_F(CardEnumerationSimTest, EntryWithoutADeviceTreeKeyIsPassedOver) {
    const std::string first = "PCI\\VEN_1A5E&DEV_0107\\000800";
    const std::string second = "PCI\\VEN_1A5E&DEV_0107\\000900";
    struct Case {
        const char* what;
        std::vector<std::string> gone;
        WORD result;
        std::string driver; // "Driver" of the one card key
    } cases[] = {
        {"the first entry's", {first}, ZV_ENUM_DONE, "Display\\0001"},
        {"the second entry's", {second}, ZV_ENUM_DONE, "Display\\0000"},
        {"both entries'", {first, second}, ZV_ENUM_NO_PRESENT_CARD, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::MachineBuilder()
            .Windows9x()
            .ConfigManagerEntry(Device("0001", first, "Display\\0000"))
            .ConfigManagerEntry(Device("0002", second, "Display\\0001"))
            .CardListEntry(Card("Alpha"))
            .Install();
        for (const std::string& hardwareKey : c.gone) {
            ASSERT_EQ(RegDeleteKeyA(HKEY_LOCAL_MACHINE, ("Enum\\" + hardwareKey).c_str()),
                      ERROR_SUCCESS);
        }
        EXPECT_EQ(ZVEnumerateCard(), c.result);
        if (c.result == ZV_ENUM_DONE) {
            EXPECT_EQ(CardKeys(k9xRoot), Names{"Alpha"});
            EXPECT_EQ(Value(k9xRoot, "Alpha", "Driver"), c.driver);
        } else {
            EXPECT_EQ(CardKeys(k9xRoot), std::nullopt);
        }
    }
}

// A device-tree key without a readable "Driver" (missing, or too long for its 256 bytes) gives
// a card key without values; an empty "Driver" is written as it stands and names no display,
// though every driver key path contains it.
TEST_F(CardEnumerationSimTest, DeviceWithoutADriverNamesNoDriverAndNoDisplay) {
    struct Case {
        const char* what;
        bool driverValue;
        std::string driver;
        std::string written; // "-": no "Driver" value
    } cases[] = {
        {"no Driver", false, "Display\\0000", "-"},
        {"a Driver too long", true, "Display\\" + std::string(250, '0'), "-"},
        {"an empty Driver", true, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::ConfigManagerDevice device = Device("0001", "PCI\\VEN_1A5E&DEV_0107\\000800");
        device.driverValue = c.driverValue;
        device.driver = c.driver;
        sim::MachineBuilder()
            .Windows9x()
            .FamilyDisplay()
            .ConfigManagerEntry(device)
            .CardListEntry(Card("Alpha"))
            .Install();
        EXPECT_EQ(ZVEnumerateCard(), ZV_ENUM_DONE);
        EXPECT_EQ(CardKeys(k9xRoot), Names{"Alpha"});
        EXPECT_EQ(Value(k9xRoot, "Alpha", "Driver"), c.written);
        EXPECT_EQ(ValueCount(k9xRoot, "Alpha"), c.written == "-" ? 0u : 1u);
    }
}

TEST_F(CardEnumerationSimTest, CardKeyThatCannotBeCreatedGivesZero) {
    NineXMachine().CardListEntry(Card("Alpha")).Install();
    // The stale list cannot be removed, and nothing can be created below it.
    sim::Machine::Current().Registry().SetReadOnly(
        std::string("HKEY_LOCAL_MACHINE\\") + Dynamic(k9xRoot), true);
    EXPECT_EQ(ZVEnumerateCard(), ZV_ENUM_CREATE_FAILED);
    EXPECT_EQ(CardKeys(k9xRoot), Names{"Stale"});
}

TEST_F(CardEnumerationSimTest, NtLineGivesOneKeyWithoutValuesPerPresentCard) {
    for (int osClass : {2001, 2002}) {
        SCOPED_TRACE(osClass);
        sim::MachineBuilder()
            .PlatformClass(osClass)
            .Pci(0x1A5E, 0x0107)
            .Pci(0x1A5E, 0x0107)
            .Pci(0x8086, 0x7190)
            .PciHelper()
            // The helper writes lower-case digits; the ids compare without regard to case.
            .CardListEntry(Card("Alpha", "1A5E", "0107"))
            .CardListEntry(Card("Beta", "10DE", "0110"))
            .CardListEntry(Card("Gamma", "8086", "7190"))
            .Key(std::string("HKEY_LOCAL_MACHINE\\") + Dynamic(kNtRoot) + "\\Stale")
            .Install();
        EXPECT_EQ(ZVEnumerateCard(), ZV_ENUM_DONE);
        EXPECT_EQ(CardKeys(kNtRoot), (Names{"Alpha", "Gamma"}));
        EXPECT_EQ(ValueCount(kNtRoot, "Alpha"), 0u);
        EXPECT_EQ(KeyClass(Dynamic(kNtRoot) + "\\Gamma"), "Card");
        EXPECT_FALSE(sim::Machine::Current().Services().Exists("TZRPCI0"));
    }
    // Without the helper driver no card is present: the list is there, empty.
    sim::MachineBuilder().WindowsNt().Pci(0x1A5E, 0x0107).CardListEntry(Card("Alpha")).Install();
    EXPECT_EQ(ZVEnumerateCard(), ZV_ENUM_DONE);
    EXPECT_EQ(CardKeys(kNtRoot), Names{});
}

TEST_F(CardEnumerationSimTest, EmptyOrUnusableCardListGivesThreeAndNoDynamicList) {
    struct Case {
        const char* what;
        std::vector<sim::SupportedCard> cards;
    } cases[] = {
        {"an empty card list", {}},
        {"a five-character vendor id", {Card("Alpha", "1A5E0", "0107")}},
        {"no device id", {[] {
             sim::SupportedCard c = Card("Alpha");
             c.deviceId.reset();
             return c;
         }()}},
        {"a name of 32 characters", {Card(std::string(32, 'N'))}},
    };
    for (bool ntLine : {false, true}) {
        const std::string root = ntLine ? kNtRoot : k9xRoot;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (ntLine ? " (NT)" : " (9x)"));
            sim::MachineBuilder builder = ntLine ? sim::MachineBuilder() : NineXMachine();
            if (ntLine) {
                builder.WindowsNt()
                    .Pci(0x1A5E, 0x0107)
                    .PciHelper()
                    .Key("HKEY_LOCAL_MACHINE\\" + Dynamic(root) + "\\Stale");
            }
            builder.CardList();
            for (const sim::SupportedCard& card : c.cards) {
                builder.CardListEntry(card);
            }
            builder.Install();
            EXPECT_EQ(ZVEnumerateCard(), ZV_ENUM_NO_CARD_LIST);
            EXPECT_EQ(CardKeys(root), std::nullopt);
        }
    }
    // Without any card list at all, too.
    sim::MachineBuilder().Windows9x().Install();
    EXPECT_EQ(ZVEnumerateCard(), ZV_ENUM_NO_CARD_LIST);
}

TEST_F(CardEnumerationSimTest, UnusableEntriesAreSkippedBesideUsableOnes) {
    for (bool ntLine : {false, true}) {
        SCOPED_TRACE(ntLine ? "NT" : "9x");
        sim::MachineBuilder builder = ntLine ? sim::MachineBuilder() : NineXMachine();
        if (ntLine) {
            builder.WindowsNt().Pci(0x1A5E, 0x0107).PciHelper();
        }
        builder.CardListEntry(Card("Alpha", "01A5E", "0107"))
            .CardListEntry(Card(std::string(32, 'L')))
            .CardListEntry(Card(std::string(31, 'K')));
        builder.Install();
        EXPECT_EQ(ZVEnumerateCard(), ZV_ENUM_DONE);
        EXPECT_EQ(CardKeys(ntLine ? kNtRoot : k9xRoot), Names{std::string(31, 'K')});
    }
}

TEST_F(CardEnumerationSimTest, AtMostThirtyTwoCardsAreEnumerated) {
    sim::MachineBuilder builder;
    builder.WindowsNt().PciHelper();
    Names expected;
    for (int i = 0; i < 40; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Card%02d", i);
        char device[8];
        std::snprintf(device, sizeof device, "%04X", 0x100 + i);
        builder.Pci(0x1A5E, 0x100 + i).CardListEntry(Card(name, "1A5E", device));
        if (i < CCardEnumerator::kMaxCards) {
            expected.push_back(name);
        }
    }
    builder.Install();
    EXPECT_EQ(ZVEnumerateCard(), ZV_ENUM_DONE);
    EXPECT_EQ(CardKeys(kNtRoot), expected);
}

TEST_F(CardEnumerationSimTest, NoMemoryForTheRecordsGivesFour) {
    struct Case {
        const char* what;
        bool ntLine;
        int spared;
    } cases[] = {
        {"the card list's records (9x)", false, 0},
        {"the card list's records (NT)", true, 0},
        {"the PCI devices' records", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::MachineBuilder builder = c.ntLine ? sim::MachineBuilder() : NineXMachine();
        if (c.ntLine) {
            builder.WindowsNt().Pci(0x1A5E, 0x0107).PciHelper();
        }
        builder.CardListEntry(Card("Alpha")).Install();
        WORD result;
        {
            FailingAllocations failing(c.spared);
            result = ZVEnumerateCard();
        }
        EXPECT_EQ(result, ZV_ENUM_OUT_OF_MEMORY);
        EXPECT_EQ(CardKeys(c.ntLine ? kNtRoot : k9xRoot), std::nullopt);
        EXPECT_FALSE(sim::Machine::Current().Services().Exists("TZRPCI0"));
    }
}

TEST_F(CardEnumerationSimTest, EnumerationKeyIsBelowTheDriverSettingsRoot) {
    struct Case {
        int osClass;
        const char* key;
    } cases[] = {{1002, k9xRoot}, {2000, k9xRoot}, {2001, kNtRoot}, {2002, kNtRoot}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.osClass);
        sim::MachineBuilder().PlatformClass(c.osClass).Install();
        char buffer[MAX_PATH + 8];
        std::memset(buffer, kFill, sizeof buffer);
        ZVFetchEnumerateKey(buffer);
        EXPECT_STREQ(buffer, c.key);
        EXPECT_EQ(static_cast<unsigned char>(buffer[std::strlen(c.key) + 1]), kFill);
    }
}

// On the later NT releases the root is the driver's own key; while it is not found the
// enumeration key names no key, and nothing is read or written.
TEST_F(CardEnumerationSimTest, UnknownDriverRootGivesThreeAndWritesNothing) {
    sim::MachineBuilder().PlatformClass(2003).CardList("Software\\Lumora").Install();
    char buffer[MAX_PATH];
    ZVFetchEnumerateKey(buffer);
    EXPECT_STREQ(buffer, "\\CardEnum");
    EXPECT_EQ(ZVEnumerateCard(), ZV_ENUM_NO_CARD_LIST);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, "CardEnum"));
}

// The enumerator's card list: the fields as read, and never more records copied out than the
// caller made room for.
TEST_F(CardEnumerationSimTest, CardListCopiesNoMoreRecordsThanTheArrayHolds) {
    sim::SupportedCard described = Card("Beta", "10DE", "0110");
    described.mfg = std::string(63, 'M');
    described.deviceDesc = std::string(128, 'D'); // one too many: read as empty
    sim::MachineBuilder()
        .Windows9x()
        .CardListEntry(Card("Alpha"))
        .CardListEntry(described)
        .CardListEntry(Card("Gamma"))
        .Install();
    CCardEnumerator enumerator(k9xRoot);
    EXPECT_EQ(enumerator.ReadCardList(), 3);

    CardRecord records[3];
    std::memset(records, kFill, sizeof records);
    EXPECT_EQ(enumerator.ReadCardList(records, 2), 2);
    EXPECT_STREQ(records[1].name, "Beta");
    EXPECT_STREQ(records[1].vendorId, "10DE");
    EXPECT_STREQ(records[1].deviceId, "0110");
    EXPECT_EQ(std::string(records[1].manufacturer), std::string(63, 'M'));
    EXPECT_STREQ(records[1].description, "");
    EXPECT_EQ(records[1].instanceCount, 0);
    const auto* third = reinterpret_cast<const unsigned char*>(&records[2]);
    for (size_t i = 0; i < sizeof records[2]; ++i) {
        ASSERT_EQ(third[i], kFill) << "byte " << i;
    }
}

} // namespace
