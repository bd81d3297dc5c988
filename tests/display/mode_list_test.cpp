// The mode lists over a driver's mode keys: which names they keep and what each converts to.
#include <cstring>
#include <string>
#include <vector>

#include "display/depth_list.h"
#include "display/refresh_list.h"
#include "display/resolution_list.h"
#include "tests/support/system_test.h"

namespace {

class ModeListTest : public SystemTest {
protected:
    // A key below the scratch key, with an optional default value.
    void Make(const std::string& path, const char* defaultValue = nullptr) {
        HKEY key = nullptr;
        std::string full = ScratchKey() + "\\" + path;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, full.c_str(), 0, nullptr,
                                  REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        if (defaultValue != nullptr) {
            RegSetValueExA(key, "", 0, REG_SZ, reinterpret_cast<const BYTE*>(defaultValue),
                           static_cast<DWORD>(std::strlen(defaultValue) + 1));
        }
        RegCloseKey(key);
    }
    std::string Path(const std::string& path) const { return ScratchKey() + "\\" + path; }

    template <class List, class Value> std::vector<Value> Walk(List& list, Value end) {
        std::vector<Value> values;
        for (Value v = list.First(); v != end; v = list.Next()) {
            values.push_back(v);
        }
        return values;
    }
};

DWORD Packed(DWORD width, DWORD height) {
    return width | (height << 16);
}

TEST_F(ModeListTest, ListsDepthsResolutionsAndRates) {
    for (const char* key :
         {"Modes\\16\\640,480\\60", "Modes\\16\\640,480\\87i", "Modes\\16\\1024,768\\100I",
          "Modes\\16\\9999,9999\\60", "Modes\\32\\800,600\\75", "Modes\\8\\DEFAULT"}) {
        Make(key);
    }
    CDepthList depths;
    depths.List(Path("Modes").c_str(), HKEY_CURRENT_USER);
    EXPECT_EQ(Walk(depths, LONG{0}), (std::vector<LONG>{16, 32, 8}));

    CResolutionList resolutions;
    resolutions.List(Path("Modes\\16").c_str(), HKEY_CURRENT_USER);
    EXPECT_EQ(Walk(resolutions, DWORD{0}),
              (std::vector<DWORD>{Packed(1024, 768), Packed(640, 480)}));
    resolutions.List(Path("Modes\\8").c_str(), HKEY_CURRENT_USER);
    EXPECT_EQ(resolutions.First(), 0u); // DEFAULT is no resolution

    CRefreshList rates;
    rates.List(Path("Modes\\16\\640,480").c_str(), HKEY_CURRENT_USER);
    EXPECT_EQ(Walk(rates, LONG{9999}), (std::vector<LONG>{60, -87}));
    rates.List(Path("Modes\\16\\1024,768").c_str(), HKEY_CURRENT_USER);
    EXPECT_EQ(rates.First(), -100);
    EXPECT_EQ(rates.Next(), 9999);
}

TEST_F(ModeListTest, RatesComeFromTheDepthEightTwinWhenAKeyHasNoSubkeys) {
    Make("Modes\\8\\800,600", "56, 60,72 75i");
    Make("Modes\\16\\800,600");
    CRefreshList rates;
    rates.List(Path("Modes\\16\\800,600").c_str(), HKEY_CURRENT_USER);
    EXPECT_EQ(Walk(rates, LONG{9999}), (std::vector<LONG>{56, 60, 72, -75}));
}

TEST_F(ModeListTest, KeyThatDoesNotOpenGivesTheEndValues) {
    CDepthList depths;
    depths.List(Path("Nothing").c_str(), HKEY_CURRENT_USER);
    EXPECT_EQ(depths.First(), 0);
    CResolutionList resolutions;
    resolutions.List(Path("Nothing").c_str(), HKEY_CURRENT_USER);
    EXPECT_EQ(resolutions.First(), 0u);
    CRefreshList rates;
    rates.List(Path("Nothing").c_str(), HKEY_CURRENT_USER);
    EXPECT_EQ(rates.First(), 9999);
}

TEST(ModeListConversionTest, Resolutions) {
    struct Case {
        const char* name;
        DWORD width, height;
    };
    const Case cases[] = {
        {"640,480", 640, 480},
        {"1024,768,extra", 1024, 768},
        {"70000,65537", 70000 & 0xFFFF, 1},
        {"1280,", 0, 0},
        {"1280", 0, 0},
        {"DEFAULT", 0, 0},
        {",480", 0, 480},
        {"1234567890,123456789", 0, 0}, // 20 characters: longer than the conversion holds
        {"123456789,123456789", 123456789 & 0xFFFF, 123456789 & 0xFFFF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CResolutionList::Convert(c.name), Packed(c.width, c.height)) << c.name;
    }
    EXPECT_EQ(CResolutionList::Convert(nullptr), 0u);
    CResolutionList list;
    EXPECT_FALSE(list.Accept("9999,9999"));
    EXPECT_TRUE(list.Accept("9999,99990"));
}

TEST(ModeListConversionTest, RatesAndDepths) {
    struct Case {
        const char* name;
        LONG rate;
    };
    const Case cases[] = {{"60", 60},  {"87i", -87}, {"100I", -100}, {"120i", -120},
                          {"72x", 72}, {"5i", 5},    {"99i", -99},   {"", 0},
                          {"i", 0},    {"60 i", 60}, {"9", 9}};
    for (const Case& c : cases) {
        EXPECT_EQ(CRefreshList::Convert(c.name), c.rate) << c.name;
    }
    EXPECT_EQ(CRefreshList::Convert(nullptr), 9999);
    EXPECT_EQ(CDepthList::Convert("16"), 16);
    EXPECT_EQ(CDepthList::Convert("32bpp"), 32);
    EXPECT_EQ(CDepthList::Convert("x"), 0);
    EXPECT_EQ(CDepthList::Convert("99999999999"), 2147483647);
    EXPECT_EQ(CDepthList::Convert(nullptr), 0);
}

} // namespace
