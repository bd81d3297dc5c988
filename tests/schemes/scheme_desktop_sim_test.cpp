// A scheme's desktop icon layout on a simulated machine with a shell: saved below the schemes
// key and the scheme's name when the scheme is saved, put back when it is applied.
#include <string>
#include <vector>

#include "sim/machine_builder.h"
#include "tests/schemes/scheme_support.h"
#include "tests/support/registry_probe.h"
#include "tests/support/system_test.h"

namespace {

using sim::DesktopIcon;

const std::string kSchemes = "Software\\Zorvane\\ZVAPI\\Schemes";

class SchemeDesktopSimTest : public SystemTest {
protected:
    sim::Machine& Shell() {
        return sim::MachineBuilder()
            .WindowsNt(5, 0)
            .DriverlessDisplay()
            .DesktopIcon("A", 10, 20)
            .DesktopIcon("B", 30, 40)
            .Install();
    }
    static std::vector<std::string> StoredSchemes() {
        return SubkeyNames(HKEY_CURRENT_USER, kSchemes).value_or(std::vector<std::string>{});
    }
};

TEST_F(SchemeDesktopSimTest, SaveKeepsTheIconsAndApplyPutsThemBack) {
    sim::Machine& machine = Shell();
    CComPtr<ISchemeNode> scheme = NewScheme();
    ASSERT_EQ(scheme->SetName("Home"), S_OK);
    CComPtr<IDisplayPersist> persist = PersistOf(scheme);
    ASSERT_EQ(persist->Save(nullptr, nullptr), S_OK);
    EXPECT_EQ(ValueNames(kSchemes + "\\Home\\Desktop"), (std::vector<std::string>{"A", "B"}));

    machine.Shell().Move(0, 500, 600);
    machine.Shell().Move(1, 700, 800);
    EXPECT_EQ(persist->Apply(5), S_OK);
    EXPECT_EQ(machine.Shell().Icons(), (std::vector<DesktopIcon>{{"A", 10, 20}, {"B", 30, 40}}));

    // A scheme file that points at the scheme does the same.
    machine.Shell().Move(0, 1, 1);
    const std::string file =
        WriteScratchFile("home.zvs", "[LOCATION]\r\nKEY=" + kSchemes + "\\Home\r\n");
    EXPECT_EQ(ZVApplyZvsFile(file.c_str()), S_OK);
    EXPECT_EQ(machine.Shell().Icons(), (std::vector<DesktopIcon>{{"A", 10, 20}, {"B", 30, 40}}));
    EXPECT_EQ(machine.Clock().Now(), 0u);
}

TEST_F(SchemeDesktopSimTest, TheLayoutGoesBelowTheSchemesKeyByNameWhereverTheSchemeIsSaved) {
    Shell();
    CComPtr<ISchemeNode> scheme = NewScheme();
    CComPtr<IDisplayPersist> persist = PersistOf(scheme);
    ASSERT_EQ(scheme->SetName("Elsewhere"), S_OK);
    const std::string path = ScratchKey() + "\\Travel";
    ASSERT_EQ(persist->Save(path.c_str(), HKEY_CURRENT_USER), S_OK);
    EXPECT_EQ(ValueNames(kSchemes + "\\Travel\\Desktop"), (std::vector<std::string>{"A", "B"}));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, path + "\\Desktop"));

    // A name longer than GetName shows keeps its layout below the whole name.
    const std::string name = "A name longer than its field";
    ASSERT_EQ(scheme->SetName(name.c_str()), S_OK);
    ASSERT_EQ(persist->Save(nullptr, nullptr), S_OK);
    EXPECT_EQ(ValueNames(kSchemes + "\\" + name + "\\Desktop"),
              (std::vector<std::string>{"A", "B"}));
}

TEST_F(SchemeDesktopSimTest, AnUnnamedSchemeHasNoLayoutOfItsOwn) {
    sim::Machine& machine = Shell();
    CComPtr<ISchemeNode> scheme = NewScheme();
    CComPtr<IDisplayPersist> persist = PersistOf(scheme);
    const std::string path = ScratchKey() + "\\Unnamed";
    ASSERT_EQ(persist->Save(path.c_str(), HKEY_CURRENT_USER), S_OK);
    // Nothing below the schemes key: no layout under an empty name, and so no stored scheme
    // without a name for the enumeration to list.
    EXPECT_EQ(StoredSchemes(), std::vector<std::string>{});
    machine.Shell().Move(0, 1, 1);
    EXPECT_EQ(persist->Apply(0), S_OK);
    EXPECT_EQ(machine.Shell().Icons(), (std::vector<DesktopIcon>{{"A", 1, 1}, {"B", 30, 40}}));
}

} // namespace
