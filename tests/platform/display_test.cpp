// Display device contexts, the private driver escape and the display-settings service, as both
// the host and the platform answer them where no driver of the family is installed.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/win32.h"
#include "tests/support/system_test.h"

namespace {

class DisplayTest : public SystemTest {};

constexpr int kPrivateEscape = 0x8000;

// A request for the driver's identity, status preset to -1.
struct Record {
    DWORD function = 3;
    DWORD size = 488;
    DWORD status = 0xFFFFFFFF;
    DWORD unit = 1;
    DWORD flags = 1;
    BYTE payload[468] = {};
};
static_assert(sizeof(Record) == 488);

TEST_F(DisplayTest, DisplayContextOpensAndThePrivateEscapeFindsNoDriver) {
    HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    Record record;
    ExtEscape(dc, kPrivateEscape, sizeof record, reinterpret_cast<LPCSTR>(&record), sizeof record,
              reinterpret_cast<LPSTR>(&record));
    EXPECT_EQ(record.status, 0xFFFFFFFFu);
    EXPECT_EQ(record.function, 3u);
    // The escape is not offered: QUERYESCSUPPORT answers 0 for it.
    int asked = kPrivateEscape;
    EXPECT_EQ(ExtEscape(dc, QUERYESCSUPPORT, sizeof asked, reinterpret_cast<LPCSTR>(&asked), 0,
                        nullptr),
              0);
    EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(DisplayTest, ANameThatIsNoDisplayGivesNoContext) {
    EXPECT_EQ(CreateDCA("NOSUCHDEVICE", nullptr, nullptr, nullptr), nullptr);
}

TEST_F(DisplayTest, CurrentSettingsAreAModeTheServiceAccepts) {
    DEVMODEA mode;
    std::memset(&mode, 0, sizeof mode);
    mode.dmSize = 148; // the record without its panning fields, as the system sends it
    ASSERT_TRUE(EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &mode));
    EXPECT_GT(mode.dmBitsPerPel, 0u);
    EXPECT_GT(mode.dmPelsWidth, 0u);
    EXPECT_GT(mode.dmPelsHeight, 0u);
    EXPECT_EQ(mode.dmFields & (DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT),
              static_cast<DWORD>(DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT));

    DEVMODEA same;
    std::memset(&same, 0, sizeof same);
    same.dmSize = 148;
    same.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT;
    same.dmPelsWidth = mode.dmPelsWidth;
    same.dmPelsHeight = mode.dmPelsHeight;
    EXPECT_EQ(ChangeDisplaySettingsA(&same, CDS_TEST), DISP_CHANGE_SUCCESSFUL);

    DEVMODEA huge = same;
    huge.dmPelsWidth = 12345;
    huge.dmPelsHeight = 9876;
    EXPECT_EQ(ChangeDisplaySettingsA(&huge, CDS_TEST), DISP_CHANGE_BADMODE);

    // The named form: null is the primary display; a name that is no display device is refused.
    EXPECT_EQ(ChangeDisplaySettingsExA(nullptr, &same, nullptr, CDS_TEST, nullptr),
              DISP_CHANGE_SUCCESSFUL);
    EXPECT_EQ(ChangeDisplaySettingsExA("\\\\.\\NOSUCHDISPLAY", &same, nullptr, CDS_TEST, nullptr),
              DISP_CHANGE_BADPARAM);
}

} // namespace
