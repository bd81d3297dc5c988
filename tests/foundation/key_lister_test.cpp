#include "foundation/key_lister.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/system_test.h"

namespace {

using Names = std::vector<std::string>;

Names Walk(CKeyLister& lister) {
    Names names;
    for (LPCSTR name = lister.First(); name != nullptr; name = lister.Next()) {
        names.push_back(name);
    }
    return names;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Keeps the names that do not begin with a digit.
class NoDigitLister : public CKeyLister {
public:
    int Accept(LPCSTR name) override { return !std::isdigit(static_cast<unsigned char>(name[0])); }
};

class KeyListerTest : public SystemTest {
protected:
    // A key below the scratch key, with an optional default value; "" is the scratch key.
    std::string Make(const std::string& path, const char* defaultValue = nullptr) {
        std::string full = path.empty() ? ScratchKey() : ScratchKey() + "\\" + path;
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, full.c_str(), 0, nullptr,
                                  REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        if (defaultValue != nullptr) {
            EXPECT_EQ(RegSetValueExA(key, "", 0, REG_SZ,
                                     reinterpret_cast<const BYTE*>(defaultValue),
                                     static_cast<DWORD>(std::strlen(defaultValue) + 1)),
                      ERROR_SUCCESS);
        }
        RegCloseKey(key);
        return full;
    }
    std::string Path(const std::string& path) const { return ScratchKey() + "\\" + path; }
};

TEST_F(KeyListerTest, ListsSubkeysInEnumerationOrder) {
    for (const char* name : {"Gamma", "alpha", "Beta"}) {
        Make(std::string("Parent\\") + name + "\\Child");
    }
    CKeyLister lister;
    lister.SetRoot(HKEY_CURRENT_USER);
    EXPECT_EQ(lister.List(Path("Parent").c_str()), 1);
    EXPECT_EQ(Walk(lister), (Names{"alpha", "Beta", "Gamma"}));
    // A second walk gives the same names; a walk past the end stays at the end.
    EXPECT_EQ(Walk(lister), (Names{"alpha", "Beta", "Gamma"}));
    EXPECT_EQ(lister.Next(), nullptr);
    // The names belong to the lister until the next listing, which replaces them.
    EXPECT_EQ(lister.List(Path("Parent\\Beta").c_str()), 1);
    EXPECT_EQ(Walk(lister), (Names{"Child"}));
    EXPECT_EQ(lister.List(nullptr), 1);
    EXPECT_EQ(Walk(lister), (Names{"Child"}));
    lister.Clear();
    EXPECT_EQ(lister.First(), nullptr);
}

TEST_F(KeyListerTest, MissingOrEmptyKeyWithoutModesGivesNoNames) {
    Make("Empty");
    CKeyLister lister;
    lister.SetRoot(HKEY_CURRENT_USER);
    EXPECT_EQ(lister.List(Path("Empty").c_str()), 1);
    EXPECT_EQ(lister.First(), nullptr);
    EXPECT_EQ(lister.List(Path("Missing").c_str()), 0);
    EXPECT_EQ(lister.First(), nullptr);
}

// Refused names still count as subkeys, so a refused mode key does not fall back.
TEST_F(KeyListerTest, DerivedAcceptFiltersAndRefusedNamesSuppressTheFallback) {
    for (const char* name : {"640,480", "Other", "8"}) {
        Make(std::string("Display\\Modes\\16\\") + name);
    }
    Make("Display\\Modes\\8\\Other\\Digits", "fallback");
    NoDigitLister lister;
    lister.SetRoot(HKEY_CURRENT_USER);
    std::string path = Path("Display\\Modes\\16");
    EXPECT_EQ(lister.List(path.c_str()), 1);
    EXPECT_EQ(Walk(lister), (Names{"Other"}));
    EXPECT_EQ(std::string(lister.GetPath()), path);

    Make("Display\\Modes\\16\\Other\\Digits\\72");
    EXPECT_EQ(lister.List(Path("Display\\Modes\\16\\Other\\Digits").c_str()), 1);
    EXPECT_EQ(lister.First(), nullptr);
}

TEST_F(KeyListerTest, ModeKeyWithoutSubkeysTakesNamesFromDepthEight) {
    Make("Display\\Modes\\32\\1024,768");
    Make("display\\modes\\8\\1024,768", "60, 72 75");
    Make("Display\\Modes\\8", " ,640,480,, 800,600  ");
    CKeyLister lister;
    lister.SetRoot(HKEY_CURRENT_USER);

    struct Case {
        std::string path;
        int result;
        Names names;
        std::string rewritten;
    } cases[] = {
        {"Display\\Modes\\32\\1024,768", 1, {"60", "72", "75"}, "display\\modes\\8\\1024,768"},
        // The mode key itself need not exist.
        {"Display\\MODES\\24\\1024,768", 1, {"60", "72", "75"}, "display\\modes\\8\\1024,768"},
        // The component after "\modes\" may end the path.
        {"Display\\Modes\\16", 1, {"640", "480", "800", "600"}, "display\\modes\\8"},
        {"Display\\Modes\\16\\1280,1024", 0, {}, "display\\modes\\8\\1280,1024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(lister.List(Path(c.path).c_str()), c.result);
        EXPECT_EQ(Walk(lister), c.names);
        EXPECT_EQ(std::string(lister.GetPath()), Lower(ScratchKey()) + "\\" + c.rewritten);
    }
}

// The default value is read into a 260-byte buffer: one that does not fit gives no names
// (a cut list would end in a wrong name), while the key still counts as opened.
TEST_F(KeyListerTest, FallbackValueLongerThanItsBufferGivesNoNames) {
    std::string fits = std::string(255, '1') + ",999";    // 259 characters
    std::string tooLong = std::string(256, '1') + ",999"; // 260 characters
    Make("A\\Modes\\8\\x", fits.c_str());
    Make("B\\Modes\\8\\x", tooLong.c_str());
    CKeyLister lister;
    lister.SetRoot(HKEY_CURRENT_USER);
    EXPECT_EQ(lister.List(Path("A\\Modes\\16\\x").c_str()), 1);
    EXPECT_EQ(Walk(lister), (Names{std::string(255, '1'), "999"}));
    EXPECT_EQ(lister.List(Path("B\\Modes\\16\\x").c_str()), 1);
    EXPECT_EQ(lister.First(), nullptr);
}

// A stored path holds 259 characters; a longer one is refused rather than cut, and the stored
// path stays as it was.
TEST_F(KeyListerTest, PathLongerThanTheFieldIsRefused) {
    Make("Parent\\Child");
    CKeyLister lister;
    lister.SetRoot(HKEY_CURRENT_USER);
    std::string parent = Path("Parent");
    std::string fits = parent + "\\" + std::string(258 - parent.size(), 'p');
    ASSERT_EQ(fits.size(), 259u);
    EXPECT_EQ(lister.List(fits.c_str()), 0);
    EXPECT_EQ(std::string(lister.GetPath()), Lower(fits));

    ASSERT_EQ(lister.List(parent.c_str()), 1);
    EXPECT_EQ(lister.List((fits + "p").c_str()), 0);
    EXPECT_EQ(lister.First(), nullptr);
    EXPECT_EQ(std::string(lister.GetPath()), parent);
    EXPECT_EQ(lister.List(nullptr), 1);
    EXPECT_EQ(Walk(lister), (Names{"Child"}));
}

// A "\modes\" path whose rewritten form would not fit the field gets no fallback.
TEST_F(KeyListerTest, FallbackPathThatWouldOutgrowTheFieldIsNotTried) {
    CKeyLister lister;
    lister.SetRoot(HKEY_CURRENT_USER);
    std::string prefix = Path("");
    std::string path = prefix + std::string(259 - prefix.size() - 7, 'p') + "\\modes\\";
    ASSERT_EQ(path.size(), 259u);
    EXPECT_EQ(lister.List(path.c_str()), 0);
    EXPECT_EQ(std::string(lister.GetPath()), Lower(path));
}

TEST_F(KeyListerTest, ProfileFileSections) {
    struct Case {
        const char* what;
        std::string content;
        Names names;
    } cases[] = {
        {"sections", "[Alpha]\r\nkey=1\r\n[Beta]\r\n", {"Alpha", "Beta"}},
        {"bracket in a value", "[a]b]", {"a", "a]b"}},
        {"empty name", "[]\n[x]", {"", "x"}},
        {"unclosed", "[open\nkey=1", {}},
        // A "]" before any "[" ends no name.
        {"close first", "]x[y]", {"y"}},
        {"close without open", "ab]cd]", {}},
        {"zero byte ends the text", std::string("[a]\0[b]", 7), {"a"}},
        // A file filling its pages to the end without a zero byte: the scan stops at its end.
        {"no zero byte", "[a]" + std::string(4096 * 2 - 5, 'x') + "[b", {"a"}},
    };
    CKeyLister lister;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = WriteScratchFile("sections.ini", c.content);
        EXPECT_EQ(lister.List(path.c_str()), 1);
        EXPECT_EQ(Walk(lister), c.names);
    }
}

TEST_F(KeyListerTest, ProfileFileThatCannotBeMappedGivesNothing) {
    CKeyLister lister;
    EXPECT_EQ(lister.List(WriteScratchFile("empty.ini", "").c_str()), 0);
    EXPECT_EQ(lister.First(), nullptr);
    EXPECT_EQ(lister.List((ScratchDir() + "missing.ini").c_str()), 0);
    EXPECT_EQ(lister.First(), nullptr);
}

TEST_F(KeyListerTest, ProfileFileNamesPassTheFilter) {
    NoDigitLister lister;
    std::string path = WriteScratchFile("modes.ini", "[640]\n[Name]\n[8]\n[Other]\n");
    EXPECT_EQ(lister.List(path.c_str()), 1);
    EXPECT_EQ(Walk(lister), (Names{"Name", "Other"}));
}

} // namespace
