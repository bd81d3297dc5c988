// A scheme's cards on simulated machines: one card per display built from the hardware, by
// platform class and with the fallbacks of the first display; cards for a named display; Verify
// through a temporary card; the cards stored below the scheme key, loaded back by their class id
// and cloned; the walk over them.
#include <string>
#include <vector>

#include "sim/display_driver.h"
#include "sim/display_set.h"
#include "sim/machine_builder.h"
#include "sim/registry_store.h"
#include "tests/schemes/scheme_support.h"
#include "tests/support/child_kinds.h"
#include "tests/support/registry_probe.h"
#include "tests/support/system_test.h"

namespace {

const std::string kSchemes = "Software\\Zorvane\\ZVAPI\\Schemes";
constexpr char kCardClassText[] = "{9D8078C1-E19A-11D0-A228-08001708F6A5}";
constexpr char kSchemeClassText[] = "{9D8078C3-E19A-11D0-A228-08001708F6A5}";

class SchemeCardsSimTest : public SystemTest {
protected:
    // The cards of the scheme, each as the short names of its devices.
    static std::vector<std::vector<std::string>> Cards(ISchemeNode* scheme) {
        std::vector<std::vector<std::string>> cards;
        DWORD cursor = 0;
        CComPtr<IDisplayNode> card;
        while (scheme->EnumChildren(card.Receive(), &cursor) == S_OK) {
            cards.push_back(ChildKinds(card.Get()));
        }
        return cards;
    }
    static CComPtr<ISchemeNode> SystemScheme(DWORD flags = 0) {
        CComPtr<ISchemeNode> scheme;
        EXPECT_EQ(ZVGetSystemDeviceScheme(scheme.Receive(), flags), S_OK);
        return scheme;
    }
    // Display 1 with a monitor and a TV output, display 2 with a monitor.
    static sim::Machine& InstallTwoDisplays() {
        return sim::MachineBuilder()
            .PlatformClass(2002)
            .FamilyDisplay({sim::kUnitMonitor, sim::kUnitTv})
            .FamilyDisplay()
            .Install();
    }
    using CardList = std::vector<std::vector<std::string>>;
    const std::vector<std::string> kMonitor{"monitor"};
};

TEST_F(SchemeCardsSimTest, ReadHardwareMakesOneCardPerDisplayOfThePlatformClass) {
    sim::DisplayLayout unnumbered; // reached only as "DISPLAY"
    unnumbered.numberedNames = false;
    const struct {
        const char* what;
        int platformClass;
        std::vector<sim::DisplayLayout> displays;
        HRESULT result;
        size_t cards;
    } cases[] = {
        {"one name for every display", 2001, {{}, {}}, S_OK, 1},
        {"one name on the 9x line", 1001, {{}}, S_OK, 1},
        {"three numbered displays", 2002, {{}, {}, {}}, S_OK, 3},
        // A display number of 2 or 3 without a card ends the walk, keeping the cards made.
        {"a single numbered display", 2002, {{}}, E_UNEXPECTED, 1},
        {"two numbered displays", 1002, {{}, {}}, E_UNEXPECTED, 2},
        // The first display answering only as "DISPLAY" on 2002.
        {"the first display by its plain name", 2002, {unnumbered, {}}, E_UNEXPECTED, 2},
        // On 1002 the walk goes on with the second display instead.
        {"the second display for the first", 1002, {unnumbered, {}}, E_UNEXPECTED, 1},
        {"no family driver", 2002, {}, E_UNEXPECTED, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sim::MachineBuilder builder;
        builder.PlatformClass(c.platformClass);
        if (c.platformClass >= 1000 && c.platformClass < 2000) {
            builder.ConfigManager();
        }
        for (const sim::DisplayLayout& layout : c.displays) {
            builder.Display(layout);
        }
        if (c.displays.empty()) {
            builder.ForeignDisplay();
        }
        builder.Install();
        CComPtr<ISchemeNode> scheme = NewScheme();
        EXPECT_EQ(PersistOf(scheme)->ReadHardware(0), c.result);
        EXPECT_EQ(Cards(scheme.Get()).size(), c.cards);
        // A second read replaces the cards.
        PersistOf(scheme)->ReadHardware(0);
        EXPECT_EQ(Cards(scheme.Get()).size(), c.cards);
    }
}

TEST_F(SchemeCardsSimTest, TheDeviceFlagsReachEveryCard) {
    sim::MachineBuilder()
        .PlatformClass(2002)
        .FamilyDisplay({sim::kUnitMonitor, sim::kUnitTv})
        .FamilyDisplay({sim::kUnitMonitor, sim::kUnitTv})
        .Install();
    EXPECT_EQ(Cards(SystemScheme(0).Get()),
              (CardList{{"monitor", "tv out"}, {"monitor", "tv out"}}));
    EXPECT_EQ(Cards(SystemScheme(0x1).Get()), (CardList{kMonitor, kMonitor}));
    EXPECT_EQ(Cards(SystemScheme(0x8).Get()), (CardList{{"tv out"}, {"tv out"}}));

    CComPtr<ISchemeNode> scheme;
    ULONG_PTR cursor = 0;
    ASSERT_EQ(ZVEnumSchemes(scheme.Receive(), &cursor), S_OK);
    EXPECT_EQ(Cards(scheme.Get()), (CardList{{"monitor", "tv out"}, {"monitor", "tv out"}}));
    ZVEnumSchemes(nullptr, &cursor);
}

TEST_F(SchemeCardsSimTest, CardFromDisplayMakesACardWithItsDevicesButKeepsItOutOfTheScheme) {
    sim::Machine& machine = sim::MachineBuilder()
                                .PlatformClass(2002)
                                .FamilyDisplay()
                                .FamilyDisplay({sim::kUnitMonitor, sim::kUnitTv})
                                .ForeignDisplay()
                                .Install();
    CComPtr<ISchemeNode> scheme = NewScheme();
    CComPtr<IDisplayNode> card;
    ASSERT_EQ(scheme->CardFromDisplay("\\\\.\\Display2", card.Receive()), S_OK);
    EXPECT_EQ(ChildKinds(card.Get()), (std::vector<std::string>{"monitor", "tv out"}));
    ASSERT_EQ(scheme->CardFromDisplayEx("\\\\.\\Display2", card.Receive(), 0x8), S_OK);
    EXPECT_EQ(ChildKinds(card.Get()), (std::vector<std::string>{"tv out"}));
    EXPECT_EQ(Cards(scheme.Get()).size(), 0u);

    // The card is the display's: its adapter record comes from display 2.
    machine.Displays().Display(2)->Layout().adapter.words[sim::kBoardTypeWord] = 20;
    ASSERT_EQ(scheme->CardFromDisplay("\\\\.\\Display2", card.Receive()), S_OK);
    DWORD_PTR boardType = 0;
    EXPECT_EQ(card->GetProperty(2, &boardType), S_OK);
    EXPECT_EQ(boardType, 20u);

    // No device context, or another maker's driver: no card, and the out pointer null.
    for (const char* name : {"\\\\.\\Display3", "\\\\.\\Display4"}) {
        IDisplayNode* none = reinterpret_cast<IDisplayNode*>(1);
        EXPECT_EQ(scheme->CardFromDisplay(name, &none), E_UNEXPECTED) << name;
        EXPECT_EQ(none, nullptr);
    }
    EXPECT_EQ(scheme->CardFromDisplay(nullptr, card.Receive()), E_UNEXPECTED);
    EXPECT_EQ(scheme->CardFromDisplay("DISPLAY", nullptr), E_UNEXPECTED);
}

TEST_F(SchemeCardsSimTest, VerifyAsksATemporaryCardOfTheSchemesDisplay) {
    // The display number is the one of the last display a card was asked for.
    sim::MachineBuilder().PlatformClass(2002).FamilyDisplay().ForeignDisplay().Install();
    CComPtr<ISchemeNode> scheme = NewScheme();
    CComPtr<IDisplayPersist> persist = PersistOf(scheme);
    DWORD reason = 77;
    EXPECT_EQ(persist->Verify(0, &reason), S_OK);
    EXPECT_EQ(reason, 77u);
    CComPtr<IDisplayNode> card;
    scheme->CardFromDisplay("\\\\.\\Display2", card.Receive());
    EXPECT_EQ(persist->Verify(0, &reason), E_UNEXPECTED);
    // A clone keeps the display number.
    CComPtr<ISchemeNode> copy;
    ASSERT_EQ(scheme->Clone(copy.Receive()), S_OK);
    EXPECT_EQ(PersistOf(copy)->Verify(0, &reason), E_UNEXPECTED);
    ASSERT_EQ(scheme->CardFromDisplay("\\\\.\\Display1", card.Receive()), S_OK);
    EXPECT_EQ(persist->Verify(0, &reason), S_OK);

    // The card's own answer: on the 9x line without the configuration manager's key.
    sim::MachineBuilder().Windows9x().FamilyDisplay().Install();
    EXPECT_EQ(PersistOf(NewScheme())->Verify(0, &reason), S_FALSE);
    EXPECT_EQ(reason, static_cast<DWORD>(REASON_NO_CONFIG_MANAGER));
    // The known board is refused before any card is asked.
    sim::MachineBuilder().Windows9x().FamilyDisplay().CardVxd(1).Install();
    EXPECT_EQ(PersistOf(NewScheme())->Verify(0, &reason), E_UNEXPECTED);
}

TEST_F(SchemeCardsSimTest, SavedCardsLoadBackByTheirClassIdWhateverTheirKeyIsCalled) {
    InstallTwoDisplays();
    CComPtr<ISchemeNode> scheme = SystemScheme();
    SaveSystemScheme("Home");
    const std::string home = kSchemes + "\\Home";
    std::string text;
    EXPECT_TRUE(ReadText(HKEY_CURRENT_USER, home + "\\CARD0", "CLSID", &text));
    EXPECT_EQ(text, kCardClassText);
    EXPECT_TRUE(ReadText(HKEY_CURRENT_USER, home + "\\CARD1", "Description", &text));
    EXPECT_EQ(text, "TZR");
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, home + "\\CARD0\\Device1"));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, home + "\\CARD1\\Device1"));

    // Beside the cards: a card under another name, a key of another class, keys without a
    // class id.
    WriteText(HKEY_CURRENT_USER, home + "\\Spare", "CLSID", kCardClassText);
    WriteText(HKEY_CURRENT_USER, home + "\\Nested", "CLSID", kSchemeClassText);
    WriteText(HKEY_CURRENT_USER, home + "\\Junk", "CLSID", "junk");
    CComPtr<ISchemeNode> loaded = NewScheme();
    ASSERT_EQ(loaded->SetName("Home"), S_OK);
    ASSERT_EQ(PersistOf(loaded)->Load(nullptr, nullptr), S_OK);
    EXPECT_EQ(Cards(loaded.Get()), (CardList{{"monitor", "tv out"}, kMonitor, {}}));
    // Each card remembers its own key, and is a card of the first display.
    sim::Machine::Current().Displays().Display(2)->Layout().adapter.words[sim::kBoardTypeWord] = 20;
    DWORD cursor = 0;
    CComPtr<IDisplayNode> card;
    ASSERT_EQ(loaded->EnumChildren(card.Receive(), &cursor), S_OK);
    EXPECT_EQ(PathOf(PersistOf(card).Get()), home + "\\CARD0");
    DWORD reason = 0;
    ASSERT_EQ(PersistOf(card)->Verify(0, &reason), S_OK);
    DWORD_PTR boardType = 0;
    EXPECT_EQ(card->GetProperty(2, &boardType), S_OK);
    EXPECT_EQ(boardType, 16u);

    // A clone has copies of the cards (other objects) and no stored path.
    CComPtr<ISchemeNode> copy;
    ASSERT_EQ(loaded->Clone(copy.Receive()), S_OK);
    EXPECT_EQ(Cards(copy.Get()), Cards(loaded.Get()));
    EXPECT_EQ(NameOf(copy.Get()), "Home");
    EXPECT_EQ(PathOf(PersistOf(copy).Get()), "");
    cursor = 0;
    CComPtr<IDisplayNode> copied;
    ASSERT_EQ(copy->EnumChildren(copied.Receive(), &cursor), S_OK);
    cursor = 0;
    ASSERT_EQ(loaded->EnumChildren(card.Receive(), &cursor), S_OK);
    EXPECT_NE(copied.Get(), card.Get());

    // A Load replaces the cards; a key that cannot be listed leaves none.
    ASSERT_EQ(scheme->SetName("Nowhere"), S_OK);
    EXPECT_EQ(PersistOf(scheme)->Load(nullptr, nullptr), E_UNEXPECTED);
    EXPECT_EQ(Cards(scheme.Get()).size(), 0u);
    EXPECT_EQ(PathOf(PersistOf(scheme).Get()), kSchemes + "\\Nowhere");
}

TEST_F(SchemeCardsSimTest, ASaveOfFewerCardsOrDevicesLeavesNoPhantomsBehind) {
    sim::Machine& machine = InstallTwoDisplays();
    SaveSystemScheme("Home");
    const std::string home = kSchemes + "\\Home";
    ASSERT_TRUE(KeyExists(HKEY_CURRENT_USER, home + "\\CARD1"));
    ASSERT_TRUE(KeyExists(HKEY_CURRENT_USER, home + "\\CARD0\\Device1"));

    // The same name saved again once the second display has lost its driver, with the monitors
    // alone.
    machine.Displays().Display(2)->Layout().driver = sim::DriverKind::None;
    ASSERT_EQ(Cards(SystemScheme(0x1).Get()), (CardList{kMonitor}));
    SaveSystemScheme("Home", 0x1);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, home + "\\CARD1"));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, home + "\\CARD0\\Device1"));

    CComPtr<ISchemeNode> loaded = NewScheme();
    ASSERT_EQ(loaded->SetName("Home"), S_OK);
    ASSERT_EQ(PersistOf(loaded)->Load(nullptr, nullptr), S_OK);
    EXPECT_EQ(Cards(loaded.Get()), (CardList{kMonitor}));
}

TEST_F(SchemeCardsSimTest, SaveAnswersSuccessWhenNothingCanBeWritten) {
    sim::Machine& machine = sim::MachineBuilder()
                                .PlatformClass(2001)
                                .FamilyDisplay()
                                .Key("HKEY_CURRENT_USER\\" + kSchemes)
                                .Install();
    machine.Registry().SetReadOnly("HKEY_CURRENT_USER\\" + kSchemes, true);
    CComPtr<ISchemeNode> scheme = SystemScheme();
    ASSERT_EQ(Cards(scheme.Get()).size(), 1u);
    ASSERT_EQ(scheme->SetName("Home"), S_OK);
    EXPECT_EQ(PersistOf(scheme)->Save(nullptr, nullptr), S_OK);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kSchemes + "\\Home"));
    EXPECT_EQ(PathOf(PersistOf(scheme).Get()), kSchemes + "\\Home");
}

TEST_F(SchemeCardsSimTest, AStoredSchemeWithALongNameIsEnumeratedWithItsCards) {
    sim::MachineBuilder().PlatformClass(2001).FamilyDisplay().Install();
    const std::string name = "A scheme whose name is long";
    SaveSystemScheme(name.c_str());
    ASSERT_TRUE(KeyExists(HKEY_CURRENT_USER, kSchemes + "\\" + name + "\\CARD0"));

    ULONG_PTR cursor = 2;
    CComPtr<ISchemeNode> stored;
    ASSERT_EQ(ZVEnumSchemes(stored.Receive(), &cursor), S_OK);
    EXPECT_EQ(NameOf(stored.Get()), name.substr(0, 19));
    EXPECT_EQ(Cards(stored.Get()), (CardList{kMonitor}));
    // Deleting it by its stored path takes the whole key.
    EXPECT_EQ(stored->DeleteStored(PathOf(PersistOf(stored).Get()).c_str()), S_OK);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, kSchemes + "\\" + name));
    ZVEnumSchemes(nullptr, &cursor);
}

} // namespace
