// The platform probes against the platform's own version query, and the text and bit helpers.
#include "foundation/platform_probes.h"

#include <string>

#include "tests/support/system_test.h"

namespace {

class PlatformProbesTest : public SystemTest {};

TEST_F(PlatformProbesTest, ClassAgreesWithTheVersionQuery) {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    ASSERT_TRUE(GetVersionExA(&info));
    WORD osClass = GetOsClass();
    WORD osClassEx = GetOsClassEx();
    EXPECT_NE(osClass, kOsNtLater);
    if (info.dwPlatformId == VER_PLATFORM_WIN32_NT && info.dwMajorVersion >= 5) {
        EXPECT_EQ(osClass, kOsNtNumbered);
        EXPECT_EQ(osClassEx, info.dwMinorVersion != 0 ? kOsNtLater : kOsNtNumbered);
    } else {
        EXPECT_EQ(osClassEx, osClass);
    }
    // Displays are named as the class has them.
    std::string first = DisplayDeviceName(1, -1);
    EXPECT_EQ(first, HasNumberedDisplays(osClass) ? "\\\\.\\Display1" : "DISPLAY");
    EXPECT_STREQ(DisplayDeviceName(0, 0), "DISPLAY");
}

TEST_F(PlatformProbesTest, ContainsNoCaseComparesUpperCased) {
    struct Case {
        const char* text;
        const char* sought;
        bool found;
    };
    const Case cases[] = {
        {"Orbisline 7 AGP", "orbisline 7", true},
        {"\\\\.\\display3\\unit0", "UNIT0", true},
        {"Lumora", "lumora sx", false},
        {"anything", "", true},
        {"", "x", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ContainsNoCase(c.text, c.sought), c.found) << c.text << " / " << c.sought;
    }
}

TEST_F(PlatformProbesTest, ClearBitsKeepsTheOthers) {
    EXPECT_EQ(ClearBits(0xFFu, 0x0Fu), 0xF0u);
    EXPECT_EQ(ClearBits(0x80000001u, 0x80000000u), 1u);
    EXPECT_EQ(ClearBits(5u, 0u), 5u);
}

} // namespace
