#include "foundation/profile_file.h"

#include <cstring>
#include <string>

#include "tests/support/system_test.h"

namespace {

using ProfileFileTest = SystemTest;

TEST_F(ProfileFileTest, ReadsEntriesOfTheFormattedName) {
    WriteScratchFile("scheme7.zvs", "[LOCATION]\r\nKEY=Software\\Schemes\\Work\r\n"
                                    "[Other]\r\nLong=abcdefgh\r\n");
    CProfileFile file;
    EXPECT_STREQ(file.GetFileName(), "");
    ASSERT_EQ(file.SetFileName("%s%s%d.zvs", ScratchDir().c_str(), "scheme", 7), 1);
    EXPECT_EQ(std::string(file.GetFileName()), ScratchDir() + "scheme7.zvs");

    struct Case {
        const char* section;
        const char* key;
        DWORD size;
        const char* text;
    } cases[] = {
        {"LOCATION", "KEY", 64, "Software\\Schemes\\Work"},
        {"location", "key", 64, "Software\\Schemes\\Work"},
        {"LOCATION", "Missing", 64, "dflt"},
        {"Missing", "KEY", 64, "dflt"},
        {"Other", "Long", 5, "abcd"}, // cut to the buffer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        char buffer[64];
        DWORD copied = file.ReadString(c.section, c.key, buffer, c.size, "dflt");
        EXPECT_STREQ(buffer, c.text);
        EXPECT_EQ(copied, std::strlen(c.text));
    }
}

// A name is at most 259 characters; a longer one would be cut into the name of another file,
// so it is refused and reads give the default.
TEST_F(ProfileFileTest, NameLongerThanTheFieldIsRefused) {
    CProfileFile file;
    std::string fits(259, 'n');
    ASSERT_EQ(file.SetFileName("%s", fits.c_str()), 1);
    EXPECT_EQ(std::string(file.GetFileName()), fits);

    std::string path = WriteScratchFile("a.ini", "[S]\r\nK=from file\r\n");
    ASSERT_EQ(file.SetFileName("%s", path.c_str()), 1);
    EXPECT_EQ(file.SetFileName("%s", std::string(260, 'n').c_str()), 0);
    EXPECT_STREQ(file.GetFileName(), "");
    char buffer[16];
    EXPECT_EQ(file.ReadString("S", "K", buffer, sizeof buffer, "dflt"), 4u);
    EXPECT_STREQ(buffer, "dflt");
    EXPECT_EQ(file.ReadString("S", "K", buffer, 3, "dflt"), 2u);
    EXPECT_STREQ(buffer, "df");
}

} // namespace
