// The platform's values of the result codes, reason codes, registry roots and value types that
// cross the system's interfaces: clients compare them as numbers, so the host's declarations
// must carry the platform's own.
#include <gtest/gtest.h>

#include <cstddef>

#include "include/tzrapi.h"
#include "include/zvcodes.h"
#include "include/zvdevices.h"
#include "platform/win32.h"

namespace {

TEST(ConstantsTest, ResultCodesHaveThePlatformsValues) {
    struct Case {
        HRESULT code;
        uint32_t value;
    } cases[] = {
        {S_OK, 0x00000000},
        {S_FALSE, 0x00000001},
        {E_NOTIMPL, 0x80004001},
        {E_NOINTERFACE, 0x80004002},
        {E_POINTER, 0x80004003},
        {E_UNEXPECTED, 0x8000FFFF},
        {E_INVALIDARG, 0x80070057},
        {E_OUTOFMEMORY, 0x8007000E},
        {CLASS_E_NOAGGREGATION, 0x80040110},
        {CLASS_E_CLASSNOTAVAILABLE, 0x80040111},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<uint32_t>(c.code), c.value);
    }
    EXPECT_TRUE(FAILED(E_UNEXPECTED));
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
}

TEST(ConstantsTest, ReasonCodes) {
    EXPECT_EQ(REASON_NOT_USABLE, 2);
    EXPECT_EQ(REASON_NO_CONFIG_MANAGER, 4);
    EXPECT_EQ(REASON_16_COLOUR_MODE, 8);
    EXPECT_EQ(REASON_NO_CAPTURE_DEVICE, 100);
    EXPECT_EQ(REASON_DEVICE_ABSENT, 0x10000001);
    EXPECT_EQ(REASON_DEVICE_INACTIVE, 0x10000002);
}

// The system's own codes: clients compare them as numbers too.
TEST(ConstantsTest, ExportAndDeviceValueCodes) {
    const struct {
        long code;
        long value;
    } cases[] = {
        {ZV_CM_ANSWERED, 1},          {ZV_CM_REQUEST_FAILED, 2},    {ZV_CM_NO_HELPER, 3},
        {ZV_CM_NOT_AVAILABLE, 4},     {ZV_ENUM_CREATE_FAILED, 0},   {ZV_ENUM_DONE, 1},
        {ZV_ENUM_NO_PRESENT_CARD, 2}, {ZV_ENUM_NO_CARD_LIST, 3},    {ZV_ENUM_OUT_OF_MEMORY, 4},
        {OUTPUT_MODE_BOTH_ON, 1010},  {OUTPUT_MODE_UNCHANGED, 1011}, {OUTPUT_MODE_REFUSED, 1012},
        {OUTPUT_MODE_OFF, 1013},      {OUTPUT_MODE_ON, 1014},       {SIGNAL_FIRST, 1022},
        {SIGNAL_SECOND, 1023},        {TV_SYSTEM_1041, 1041},       {TV_SYSTEM_PAL_B, 1042},
        {TV_SYSTEM_PAL_D, 1043},      {TV_SYSTEM_PAL_G, 1044},      {TV_SYSTEM_PAL_H, 1045},
        {TV_SYSTEM_PAL_I, 1046},      {TV_SYSTEM_1047, 1047},       {TV_SYSTEM_1048, 1048},
        {TV_SYSTEM_1049, 1049},       {TV_SYSTEM_1050, 1050},       {TV_SYSTEM_NTSC_M, 1051},
        {TV_SYSTEM_NTSC_M_J, 1052},   {SCAN_MODE_1060, 1060},       {SCAN_MODE_1061, 1061},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.code, c.value);
    }
    EXPECT_STREQ(ZV_SCHEMES_KEY, "Software\\Zorvane\\ZVAPI\\Schemes");
    EXPECT_STREQ(ZV_SYSTEM_SCHEME_NAME, "System Scheme");
    EXPECT_EQ(ZV_SCHEME_NAME_FIELD, 20);
}

TEST(ConstantsTest, RegistryRootsAndValueTypes) {
    struct Case {
        HKEY root;
        uint32_t value;
    } roots[] = {{HKEY_CLASSES_ROOT, 0x80000000},
                 {HKEY_CURRENT_USER, 0x80000001},
                 {HKEY_LOCAL_MACHINE, 0x80000002},
                 {HKEY_DYN_DATA, 0x80000006}};
    for (const Case& c : roots) {
        // A root's 32-bit value; on a 64-bit build the handle carries it sign-extended.
        EXPECT_EQ(static_cast<uint32_t>(reinterpret_cast<ULONG_PTR>(c.root)), c.value);
        EXPECT_EQ(reinterpret_cast<LONG_PTR>(c.root),
                  static_cast<LONG_PTR>(static_cast<LONG>(c.value)));
    }
    EXPECT_EQ(REG_SZ, 1);
    EXPECT_EQ(REG_BINARY, 3);
    EXPECT_EQ(REG_DWORD, 4);
    EXPECT_EQ(KEY_READ, 0x20019);
    EXPECT_EQ(KEY_READ | KEY_SET_VALUE | KEY_CREATE_SUB_KEY, 0x2001f);
}

TEST(ConstantsTest, DisplayAndDeviceCallsShareThePlatformsValuesAndLayouts) {
    EXPECT_EQ(DM_BITSPERPEL, 0x00040000);
    EXPECT_EQ(DM_PELSWIDTH, 0x00080000);
    EXPECT_EQ(DM_PELSHEIGHT, 0x00100000);
    EXPECT_EQ(DM_DISPLAYFLAGS, 0x00200000);
    EXPECT_EQ(DM_DISPLAYFREQUENCY, 0x00400000);
    EXPECT_EQ(ENUM_CURRENT_SETTINGS, 0xFFFFFFFFu);
    EXPECT_EQ(ENUM_REGISTRY_SETTINGS, 0xFFFFFFFEu);
    EXPECT_EQ(CDS_UPDATEREGISTRY, 1);
    EXPECT_EQ(CDS_TEST, 2);
    EXPECT_EQ(DISP_CHANGE_SUCCESSFUL, 0);
    EXPECT_EQ(DISP_CHANGE_RESTART, 1);
    EXPECT_EQ(DISP_CHANGE_FAILED, -1);
    EXPECT_EQ(DISP_CHANGE_BADMODE, -2);
    EXPECT_EQ(DISP_CHANGE_BADFLAGS, -4);
    EXPECT_EQ(QUERYESCSUPPORT, 8);
    EXPECT_EQ(FILE_FLAG_DELETE_ON_CLOSE, 0x04000000);
    EXPECT_EQ(ERROR_INVALID_FUNCTION, 1);
    EXPECT_EQ(ERROR_MESSAGE_SYNC_ONLY, 1159);
    EXPECT_EQ(VER_NT_WORKSTATION, 1);
    // The mode record up to its display frequency is what the system sends (148 bytes).
    EXPECT_EQ(sizeof(DEVMODEA), 156u);
    EXPECT_EQ(offsetof(DEVMODEA, dmSize), 36u);
    EXPECT_EQ(offsetof(DEVMODEA, dmFields), 40u);
    EXPECT_EQ(offsetof(DEVMODEA, dmBitsPerPel), 104u);
    EXPECT_EQ(offsetof(DEVMODEA, dmPelsWidth), 108u);
    EXPECT_EQ(offsetof(DEVMODEA, dmPelsHeight), 112u);
    EXPECT_EQ(offsetof(DEVMODEA, dmDisplayFrequency), 120u);
    EXPECT_EQ(sizeof(OSVERSIONINFOEXA), 156u);
    EXPECT_EQ(offsetof(OSVERSIONINFOEXA, wServicePackMajor), 148u);
    EXPECT_EQ(offsetof(OSVERSIONINFOEXA, wProductType), 154u);
}

} // namespace
