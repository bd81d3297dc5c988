// Code-page conversion for the ANSI code page (Windows-1252) and UTF-8, and the C runtime's
// multibyte copy, case and search helpers for a single-byte code page in the "C" locale.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace {

// Windows-1252 from 0x80 to 0x9F, as the platform maps it.
const WCHAR kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                         0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                         0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                         0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

TEST(TextTest, AnsiCodePageMapsEveryByteAsWindows1252) {
    char bytes[256];
    for (int i = 0; i < 255; ++i) {
        bytes[i] = static_cast<char>(i + 1);
    }
    bytes[255] = 0;
    WCHAR wide[256] = {};
    ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, bytes, -1, wide, 256), 256);
    for (int byte = 1; byte < 256; ++byte) {
        WCHAR expected =
            byte >= 0x80 && byte <= 0x9F ? kHigh[byte - 0x80] : static_cast<WCHAR>(byte);
        EXPECT_EQ(wide[byte - 1], expected) << "byte " << byte;
    }
    EXPECT_EQ(wide[255], 0);

    // And back again, byte for byte.
    char again[256] = {};
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, again, 256, nullptr, nullptr), 256);
    EXPECT_EQ(std::memcmp(again, bytes, 256), 0);
}

TEST(TextTest, LengthMinusOneIncludesTheTerminatorAnExplicitLengthDoesNot) {
    WCHAR wide[8];
    std::fill(std::begin(wide), std::end(wide), static_cast<WCHAR>('#'));
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abc", -1, wide, 8), 4);
    EXPECT_EQ(wide[3], 0);
    std::fill(std::begin(wide), std::end(wide), static_cast<WCHAR>('#'));
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abcdef", 3, wide, 8), 3);
    EXPECT_EQ(wide[3], '#');

    char narrow[8];
    std::memset(narrow, '#', sizeof narrow);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, OLESTR("abc"), -1, narrow, 8, nullptr, nullptr), 4);
    EXPECT_EQ(narrow[3], 0);
    std::memset(narrow, '#', sizeof narrow);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, OLESTR("abcdef"), 3, narrow, 8, nullptr, nullptr), 3);
    EXPECT_EQ(narrow[3], '#');
}

TEST(TextTest, TargetLengthZeroAsksForTheSizeNeeded) {
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abcdef", -1, nullptr, 0), 7);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abcdef", 2, nullptr, 0), 2);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, OLESTR("abcdef"), -1, nullptr, 0, nullptr, nullptr),
              7);
    EXPECT_EQ(
        WideCharToMultiByte(CP_UTF8, 0, OLESTR("\x00e9\x20ac"), 2, nullptr, 0, nullptr, nullptr),
        5);
}

TEST(TextTest, ShortTargetFailsWithInsufficientBuffer) {
    WCHAR wide[3];
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, "abcdef", -1, wide, 3), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    char narrow[3];
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, OLESTR("abcdef"), -1, narrow, 3, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(TextTest, InvalidArgumentsAndFlagsAreRefused) {
    WCHAR wide[8];
    char narrow[8];
    struct Case {
        const char* what;
        std::function<int()> call;
        DWORD error;
    };
    const Case cases[] = {
        {"empty source", [&] { return MultiByteToWideChar(CP_ACP, 0, "abc", 0, wide, 8); },
         ERROR_INVALID_PARAMETER},
        {"null source", [&] { return MultiByteToWideChar(CP_ACP, 0, nullptr, 3, wide, 8); },
         ERROR_INVALID_PARAMETER},
        {"negative target", [&] { return MultiByteToWideChar(CP_ACP, 0, "abc", 3, wide, -1); },
         ERROR_INVALID_PARAMETER},
        {"unknown flag", [&] { return MultiByteToWideChar(CP_ACP, 0x100, "abc", 3, wide, 8); },
         ERROR_INVALID_FLAGS},
        {"wide empty source",
         [&] {
             return WideCharToMultiByte(CP_ACP, 0, OLESTR("abc"), 0, narrow, 8, nullptr, nullptr);
         },
         ERROR_INVALID_PARAMETER},
        {"wide null source",
         [&] { return WideCharToMultiByte(CP_ACP, 0, nullptr, 3, narrow, 8, nullptr, nullptr); },
         ERROR_INVALID_PARAMETER},
        {"wide unknown flag",
         [&] {
             return WideCharToMultiByte(CP_ACP, 0x1000, OLESTR("abc"), 3, narrow, 8, nullptr,
                                        nullptr);
         },
         ERROR_INVALID_FLAGS},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(c.call(), 0) << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
}

TEST(TextTest, CharactersOutsideTheCodePageBecomeTheDefaultCharacter) {
    // U+4E00 has no byte in Windows-1252, and neither has U+0080 (0x80 is the euro sign).
    char narrow[8] = {};
    BOOL usedDefault = FALSE;
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, OLESTR("a\x4e00\x0080\x20ac"), 4, narrow, 8, nullptr,
                                  &usedDefault),
              4);
    EXPECT_EQ(std::string(narrow, 4), "a??\x80");
    EXPECT_TRUE(usedDefault);

    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, OLESTR("\x4e00z"), 2, narrow, 8, "*", &usedDefault),
              2);
    EXPECT_EQ(std::string(narrow, 2), "*z");
    EXPECT_TRUE(usedDefault);

    usedDefault = TRUE;
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, OLESTR("\x00e9t\x00e9"), 3, narrow, 8, nullptr,
                                  &usedDefault),
              3);
    EXPECT_EQ(std::string(narrow, 3), "\xe9t\xe9");
    EXPECT_FALSE(usedDefault);
}

TEST(TextTest, Utf8IsDecodedAndEncoded) {
    WCHAR wide[8] = {};
    ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a\xc3\xa9\xe2\x82\xac", -1, wide, 8), 4);
    EXPECT_EQ(wide[0], 'a');
    EXPECT_EQ(wide[1], 0x00E9);
    EXPECT_EQ(wide[2], 0x20AC);
    EXPECT_EQ(wide[3], 0);

    char narrow[8] = {};
    ASSERT_EQ(
        WideCharToMultiByte(CP_UTF8, 0, OLESTR("a\x00e9\x20ac"), 3, narrow, 8, nullptr, nullptr),
        6);
    EXPECT_EQ(std::string(narrow, 6), "a\xc3\xa9\xe2\x82\xac");
}

// Wide text is UTF-16: a character beyond the first plane is a surrogate pair of two units.
TEST(TextTest, Utf8BeyondTheFirstPlaneIsASurrogatePair) {
    static_assert(sizeof(WCHAR) == 2);
    WCHAR wide[4] = {};
    ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xf0\x9f\x98\x80", 4, wide, 4), 2);
    EXPECT_EQ(wide[0], 0xD83D);
    EXPECT_EQ(wide[1], 0xDE00);
    char narrow[8] = {};
    ASSERT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide, 2, narrow, 8, nullptr, nullptr), 4);
    EXPECT_EQ(std::string(narrow, 4), "\xf0\x9f\x98\x80");
}

TEST(TextTest, MalformedUtf8IsReplacedOrRefused) {
    WCHAR wide[8] = {};
    ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0,
                                  "a\xff"
                                  "b",
                                  3, wide, 8),
              3);
    EXPECT_EQ(wide[1], 0xFFFD);
    EXPECT_EQ(wide[2], 'b');
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xff", 2, wide, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
}

TEST(TextTest, MbsnbcpyPadsAShortSourceAndLeavesALongOneUnterminated) {
    unsigned char target[8];
    std::memset(target, '#', sizeof target);
    EXPECT_EQ(_mbsnbcpy(target, reinterpret_cast<const unsigned char*>("ab"), 6), target);
    EXPECT_EQ(std::memcmp(target, "ab\0\0\0\0##", 8), 0);

    std::memset(target, '#', sizeof target);
    _mbsnbcpy(target, reinterpret_cast<const unsigned char*>("Base3.2Res1"), 4);
    EXPECT_EQ(std::memcmp(target, "Base####", 8), 0);
}

TEST(TextTest, CaseConversionChangesOnlyAsciiLetters) {
    unsigned char upper[] = "modes\\16\\640,480 \xe9\xe0z";
    EXPECT_EQ(_mbsupr(upper), upper);
    EXPECT_STREQ(reinterpret_cast<char*>(upper), "MODES\\16\\640,480 \xe9\xe0Z");
    unsigned char lower[] = "Display\\Modes\\32 \xc9\xc0Z";
    EXPECT_EQ(_mbslwr(lower), lower);
    EXPECT_STREQ(reinterpret_cast<char*>(lower), "display\\modes\\32 \xc9\xc0z");
}

TEST(TextTest, MbsstrFindsTheFirstOccurrence) {
    const auto* text = reinterpret_cast<const unsigned char*>("a\\modes\\b\\modes\\");
    const auto* sought = reinterpret_cast<const unsigned char*>("\\modes\\");
    EXPECT_EQ(_mbsstr(text, sought), text + 1);
    EXPECT_EQ(_mbsstr(text, reinterpret_cast<const unsigned char*>("\\MODES\\")), nullptr);
    EXPECT_EQ(_mbsstr(text, reinterpret_cast<const unsigned char*>("")), text);
}

TEST(TextTest, MbsincStepsOneByteInASingleByteCodePage) {
    const auto* text = reinterpret_cast<const unsigned char*>("\xe9x");
    EXPECT_EQ(_mbsinc(text), text + 1);
}

TEST(TextTest, CaseBlindComparisonsCompareAsLowerCase) {
    EXPECT_EQ(_stricmp("Display", "dISPLAY"), 0);
    EXPECT_LT(_stricmp("abc", "ABD"), 0);
    EXPECT_GT(_stricmp("abd", "ABC"), 0);
    EXPECT_LT(_stricmp("ab", "ABC"), 0);
    // Letters are compared as lower case, so 'E' (as 'e', 0x65) sorts after '^' (0x5E).
    EXPECT_GT(_stricmp("ABCDE", "ABCD^"), 0);

    EXPECT_EQ(_strnicmp("DISPLAY1", "display2", 7), 0);
    EXPECT_LT(_strnicmp("DISPLAY1", "display2", 8), 0);
    EXPECT_EQ(_strnicmp("x", "y", 0), 0);
}

} // namespace
