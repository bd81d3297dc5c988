#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "include/tzrapi.h"
#include "include/zvids.h"

namespace {

TEST(ResourceVersion, TruncatedToTheBufferAndTerminated) {
    struct Case {
        DWORD length;
        const char* text;
    };
    const Case cases[] = {
        {1, ""}, {5, "Base"}, {11, "Base3.2Res"}, {12, "Base3.2Res1"}, {20, "Base3.2Res1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        char buffer[32];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(ZVGetResourceVersion(buffer, c.length), buffer);
        EXPECT_STREQ(buffer, c.text);
        EXPECT_EQ(buffer[c.length - 1], '\0');
        // Nothing is written past the length given.
        EXPECT_EQ(std::string(buffer + c.length, sizeof buffer - c.length),
                  std::string(sizeof buffer - c.length, '#'));
    }
}

TEST(ResourceVersion, ZeroLengthOrNoBufferWritesNothing) {
    char buffer[4] = {'#', '#', '#', '#'};
    EXPECT_EQ(ZVGetResourceVersion(buffer + 1, 0), buffer + 1);
    EXPECT_EQ(std::string(buffer, sizeof buffer), "####");
    EXPECT_EQ(ZVGetResourceVersion(nullptr, 20), nullptr);
}

TEST(DisplayNameFromClassId, ShortNamesOfTheCreatableClasses) {
    struct Case {
        const CLSID* classId;
        const char* name;
    };
    const Case cases[] = {{&CLSID_MonitorDevice, "Monitor"},
                          {&CLSID_TvOutDevice, "TV Out"},
                          {&CLSID_VideoInDevice, "Video In"},
                          {&CLSID_Card, "TZR"},
                          {&CLSID_Scheme, "Scheme"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(ZVDisplayNameFromClassID(*c.classId, buffer, 0), S_OK);
        EXPECT_STREQ(buffer, c.name);
    }
}

TEST(DisplayNameFromClassId, OtherIdsLeaveTheBufferAlone) {
    const CLSID* others[] = {&CLSID_FlatPanelDevice, &IID_IDisplayNode};
    for (const CLSID* classId : others) {
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(ZVDisplayNameFromClassID(*classId, buffer, 0), E_UNEXPECTED);
        EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(sizeof buffer, '#'));
    }
    EXPECT_EQ(ZVDisplayNameFromClassID(CLSID_Card, nullptr, 0), E_UNEXPECTED);
}

} // namespace
