// Profile-file calls as the platform documents them: look-ups without regard to case, trimmed
// and unquoted values, defaults, truncation, the section and key listings, and writing.
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/system_test.h"

namespace {

using namespace std::string_literals;

const char kProfile[] = "top=1\r\n"
                        "[ Display ]\r\n"
                        "  Mode  =  1024 x 768  \r\n"
                        "Double=\"quoted\"\r\n"
                        "Single='quoted'\r\n"
                        "Mixed=\"quoted'\r\n"
                        "Empty=\r\n"
                        "[LOCATION]\n"
                        "KEY=Software\\Zorvane\\ZVAPI\\Schemes\\Work\n"
                        "[display]\r\n"
                        "Later=2\r\n";

class ProfileTest : public SystemTest {
protected:
    void SetUp() override {
        SystemTest::SetUp();
        path_ = WriteScratchFile("scheme.zvs", kProfile);
    }

    // The text read, and the call's result.
    std::string Read(const char* section, const char* key, const char* fallback, DWORD size = 256,
                     DWORD* result = nullptr, const char* file = nullptr) {
        std::vector<char> buffer(size + 1, '#');
        DWORD copied = GetPrivateProfileStringA(section, key, fallback, buffer.data(), size,
                                                file != nullptr ? file : path_.c_str());
        if (result != nullptr) {
            *result = copied;
        }
        return std::string(buffer.data(), copied);
    }

    // A listing as the names it holds, checking its zeros.
    std::vector<std::string> List(const char* section, DWORD size, DWORD* result) {
        std::vector<char> buffer(size + 1, '#');
        *result =
            GetPrivateProfileStringA(section, nullptr, "", buffer.data(), size, path_.c_str());
        std::vector<std::string> names;
        for (DWORD at = 0; at < *result; at += static_cast<DWORD>(names.back().size()) + 1) {
            names.emplace_back(buffer.data() + at);
        }
        EXPECT_EQ(buffer[*result], '\0'); // every listing ends with a second zero
        return names;
    }

    std::string path_;
};

TEST_F(ProfileTest, LooksUpSectionsAndKeysWithoutRegardToCase) {
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"display", "MODE", "1024 x 768"}, // names and values trimmed
        {"DISPLAY", "mode", "1024 x 768"},
        {"Location", "key", "Software\\Zorvane\\ZVAPI\\Schemes\\Work"}, // LF line ends
        {"Display", "Double", "quoted"},
        {"Display", "Single", "quoted"},
        {"Display", "Mixed", "\"quoted'"}, // quotes that do not match stay
        {"Display", "Empty", ""},          // present but empty: not the default
        {"Display", "Later", "fallback"},  // only the first section of a name counts
        {"Display", "Absent", "fallback"},
        {"Absent", "Mode", "fallback"},
        {"", "top", "1"}, // the lines before the first section
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Read(c.section, c.key, "fallback"), c.expected) << c.section << "/" << c.key;
    }
}

TEST_F(ProfileTest, DefaultLosesTrailingBlanksAndNullMeansEmpty) {
    DWORD result = 0;
    EXPECT_EQ(Read("Display", "Absent", "none  ", 256, &result), "none");
    EXPECT_EQ(result, 4u);
    EXPECT_EQ(Read("Display", "Absent", nullptr, 256, &result), "");
    EXPECT_EQ(result, 0u);
}

TEST_F(ProfileTest, LongValuesAreTruncatedToTheBufferAndTerminated) {
    std::vector<char> buffer(8, '#');
    DWORD result = GetPrivateProfileStringA("Display", "Mode", "", buffer.data(), 6, path_.c_str());
    EXPECT_EQ(result, 5u); // size - 1
    EXPECT_EQ(std::string(buffer.data()), "1024 ");
    EXPECT_EQ(buffer[6], '#');

    result =
        GetPrivateProfileStringA("Display", "Absent", "fallback", buffer.data(), 4, path_.c_str());
    EXPECT_EQ(result, 3u);
    EXPECT_EQ(std::string(buffer.data()), "fal");
}

TEST_F(ProfileTest, NullSectionListsEverySectionName) {
    DWORD result = 0;
    EXPECT_EQ(List(nullptr, 256, &result),
              (std::vector<std::string>{"Display", "LOCATION", "display"}));
    EXPECT_EQ(result, 25u); // the names and their zeros, not the final zero
}

TEST_F(ProfileTest, NullKeyListsTheKeysOfASection) {
    DWORD result = 0;
    EXPECT_EQ(List("DISPLAY", 256, &result),
              (std::vector<std::string>{"Mode", "Double", "Single", "Mixed", "Empty"}));
    EXPECT_EQ(result, 31u);
}

TEST_F(ProfileTest, ListingThatDoesNotFitCutsItsLastNameAndAnswersSizeMinusTwo) {
    DWORD result = 0;
    EXPECT_EQ(List("Display", 8, &result), (std::vector<std::string>{"Mode", "D"}));
    EXPECT_EQ(result, 6u);
    EXPECT_EQ(List(nullptr, 10, &result), (std::vector<std::string>{"Display"}));
    EXPECT_EQ(result, 8u);
}

// Where the documentation is silent, as Wine reads a file: a "[" line without a "]" opens no
// section (its lines belong to the one before), a header runs to the line's last "]", and a
// zero ends the name or the value it is in.
TEST_F(ProfileTest, OddHeadersAndZerosAreReadAsWineReadsThem) {
    const struct {
        std::string text;
        std::vector<std::string> sections;
        std::vector<std::pair<std::string, std::string>> found; // "section/key" and value
    } cases[] = {
        {"[abc\r\nk=1\r\n[good]\r\nz=2\r\n[a]b]\r\n[abc=3\r\n",
         {"good", "a]b"},
         {{"abc/k", "none"}, {"/k", "1"}, {"good/z", "2"}, {"a]b/[abc", "3"}}},
        {"[s]\r\na=1\0junk=3\r\nk\0x=9\r\n[u\0]\r\nd=4\r\ne=\"q\0r\"\r\n\0[v]\r\nw=1\r\n"s,
         {"s", "u"},
         {{"s/a", "1"},
          {"s/junk", "none"},
          {"s/k", "9"},
          {"u/d", "4"},
          {"u/e", "\"q"},
          {"u/w", "1"},
          {"v/w", "none"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        path_ = WriteScratchFile("odd.ini", c.text);
        DWORD result = 0;
        EXPECT_EQ(List(nullptr, 256, &result), c.sections);
        auto check = [&](const std::string& where) {
            for (const auto& [name, value] : c.found) {
                size_t slash = name.find('/');
                EXPECT_EQ(Read(name.substr(0, slash).c_str(), name.substr(slash + 1).c_str(),
                               "none"),
                          value)
                    << where << " " << name;
            }
        };
        check("before a write");
        // A write keeps every other entry as it was read.
        ASSERT_TRUE(WritePrivateProfileStringA("abc", "n", "5", path_.c_str()));
        EXPECT_EQ(Read("abc", "n", "none"), "5");
        check("after a write");
    }
}

TEST_F(ProfileTest, MissingFileGivesTheDefaultAndFileNotFound) {
    std::string missing = ScratchDir() + "absent.ini";
    SetLastError(0);
    DWORD result = 0;
    EXPECT_EQ(Read("LOCATION", "KEY", "fallback", 256, &result, missing.c_str()), "fallback");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(ProfileTest, WritesAddChangeAndRemoveEntries) {
    std::string file = ScratchDir() + "written.ini";
    const char* name = file.c_str();
    EXPECT_TRUE(WritePrivateProfileStringA("LOCATION", "KEY", "First", name));
    EXPECT_TRUE(WritePrivateProfileStringA("Other", "A", "1", name));
    EXPECT_TRUE(WritePrivateProfileStringA("location", "key", "Second", name));
    EXPECT_TRUE(WritePrivateProfileStringA("Location", "Extra", "3", name));
    EXPECT_EQ(Read("LOCATION", "KEY", "", 256, nullptr, name), "Second");
    EXPECT_EQ(Read("LOCATION", "EXTRA", "", 256, nullptr, name), "3");
    EXPECT_EQ(Read("Other", "A", "", 256, nullptr, name), "1");

    DWORD result = 0;
    std::vector<char> buffer(64, '#');
    result = GetPrivateProfileStringA("location", nullptr, "", buffer.data(), 64, name);
    EXPECT_EQ(std::string(buffer.data(), result), std::string("KEY\0Extra\0", 10));

    EXPECT_TRUE(WritePrivateProfileStringA("LOCATION", "Extra", nullptr, name));
    EXPECT_EQ(Read("LOCATION", "Extra", "gone", 256, nullptr, name), "gone");
    EXPECT_EQ(Read("LOCATION", "KEY", "", 256, nullptr, name), "Second");
    EXPECT_TRUE(WritePrivateProfileStringA("Other", nullptr, nullptr, name));
    EXPECT_EQ(Read("Other", "A", "gone", 256, nullptr, name), "gone");
    result = GetPrivateProfileStringA(nullptr, nullptr, "", buffer.data(), 64, name);
    EXPECT_EQ(std::string(buffer.data(), result), std::string("LOCATION\0", 9));
}

TEST_F(ProfileTest, WriteToAMissingFolderFails) {
    std::string file = ScratchDir() + "no-such-folder\\x.ini";
    SetLastError(0);
    EXPECT_FALSE(WritePrivateProfileStringA("A", "B", "C", file.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(ProfileTest, BareFileNameLivesInTheWindowsDirectory) {
    const char* bare = "tzrapi-tests-profile.ini";
    ASSERT_TRUE(WritePrivateProfileStringA("LOCATION", "KEY", "InWindows", bare));
    char folder[MAX_PATH + 1];
    ASSERT_GT(GetWindowsDirectoryA(folder, sizeof folder), 0u);
    std::string full = std::string(folder) + "\\" + bare;
    EXPECT_EQ(Read("LOCATION", "KEY", "", 256, nullptr, full.c_str()), "InWindows");
    EXPECT_EQ(Read("LOCATION", "KEY", "", 256, nullptr, bare), "InWindows");
    EXPECT_TRUE(DeleteFileA(full.c_str()));
}

} // namespace
