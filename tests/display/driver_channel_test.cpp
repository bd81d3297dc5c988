// The channel on the platform's own display: without a driver of the family, the escape is not
// answered and the channel says so.
#include "display/monitor_channel.h"

#include "display/escape_routines.h"
#include "tests/support/system_test.h"

namespace {

class DriverChannelTest : public SystemTest {};

TEST_F(DriverChannelTest, DisplayWithoutTheFamilysDriverOpensAsNoDisplay) {
    CMonitorChannel channel;
    EXPECT_EQ(channel.Open("DISPLAY"), kChannelNoDisplay);
    ASSERT_NE(channel.GetDeviceContext(), nullptr);
    EXPECT_FALSE(IsFamilyDriver(channel.GetDeviceContext()));
    IdentityRecord identity;
    EXPECT_EQ(QueryIdentity(channel.GetDeviceContext(), &identity), kEscNoAnswer);
    EXPECT_EQ(channel.Open("DISPLAY"), kChannelFailed);
}

TEST_F(DriverChannelTest, UnknownDisplayNameGivesNoContext) {
    CMonitorChannel channel;
    EXPECT_EQ(channel.Open("\\\\.\\Display9\\Unit7"), kChannelNoDisplay);
    EXPECT_EQ(channel.GetDeviceContext(), nullptr);
}

} // namespace
