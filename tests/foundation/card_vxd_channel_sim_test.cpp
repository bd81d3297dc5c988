// The card's virtual device driver, found through the configuration manager's registry view of
// a 9x machine, and the driver description and known board read through it.
#include "foundation/card_vxd_channel.h"

#include <cstring>
#include <string>

#include "foundation/driver_description.h"
#include "sim/device_table.h"
#include "sim/machine.h"
#include "sim/machine_builder.h"
#include "tests/support/card_vxd_layout.h"
#include "tests/support/system_test.h"

namespace {

using tests::Adapter;
using tests::KeyPathDevice;
using tests::Lay;

const std::string kDriverKey = tests::kCardDriverKey;

class CardVxdChannelSimTest : public SystemTest {};

TEST_F(CardVxdChannelSimTest, FindsTheAdapterOfTheCardsMaker) {
    sim::MachineBuilder builder;
    builder.Windows9x();
    Lay(builder, {"A0", 0, "Display", "Display\\0000", true, "Other Graphics", "OTHER.VXD"});
    Lay(builder, {"A1", 3, "Display", "Display\\0002", true, "Lumora", "BROKEN.VXD"});
    Lay(builder, {"A2", 0, "Media", "Media\\0000", true, "Lumora", "SOUND.VXD"});
    Lay(builder, {"A3", 0, "DISPLAY", "Display\\0001", true, "the LUMORA company", "LUMVDD.VXD"});
    builder.Install();
    CCardVxdChannel channel;
    channel.FindCardVxd();
    EXPECT_STREQ(channel.GetName(), "LUMVDD.VXD");
}

TEST_F(CardVxdChannelSimTest, SearchEndsAtADisplayWithoutSettings) {
    sim::MachineBuilder builder;
    builder.Windows9x();
    Lay(builder, {"A0", 0, "Display", "Display\\0000", false, "", ""});
    Lay(builder, {"A1", 0, "Display", "Display\\0001", true, "Lumora", "LUMVDD.VXD"});
    builder.Device("LUMVDD.VXD", KeyPathDevice(kDriverKey)).Install();
    CCardVxdChannel channel;
    channel.FindCardVxd();
    EXPECT_STREQ(channel.GetName(), "");
    char path[128];
    EXPECT_FALSE(channel.IoControl(kIoctlDriverKeyPath, path, sizeof path));
}

TEST_F(CardVxdChannelSimTest, NameIsHeldToTwelveCharacters) {
    struct NameCase {
        const char* cardvdd;
        const char* name;
    };
    const NameCase cases[] = {
        {"ABCDEFGHIJKLMN", "ABCDEFGHIJKL"}, // 14 characters: the first 12
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", ""}, // too long to read
        {"", ""},                           // no value: found, but no name
    };
    for (const NameCase& c : cases) {
        sim::MachineBuilder builder;
        builder.Windows9x();
        // A missing "Mfg" counts as the maker's.
        Lay(builder, {"A0", 0, "Display", "Display\\0000", true, "", c.cardvdd});
        Lay(builder, {"A1", 0, "Display", "Display\\0001", true, "Lumora", "LATER.VXD"});
        builder.Install();
        CCardVxdChannel channel;
        channel.FindCardVxd();
        EXPECT_STREQ(channel.GetName(), c.name) << c.cardvdd;
    }
}

TEST_F(CardVxdChannelSimTest, DeviceIsOpenedOnceAndAnswersTheDescription) {
    sim::MachineBuilder builder;
    builder.Windows9x();
    Lay(builder, {"A0", 0, "Display", "Display\\0001", true, "Lumora", "LUMVDD.VXD"});
    builder.Device("LUMVDD.VXD", KeyPathDevice(kDriverKey))
        .String("HKEY_LOCAL_MACHINE\\" + kDriverKey, "DriverDesc", "Zorvane ORBISLINE 7 AGP")
        .Install();
    char description[128] = {};
    ASSERT_EQ(ReadDriverDescription(description, sizeof description), 1);
    EXPECT_STREQ(description, "Zorvane ORBISLINE 7 AGP");
    EXPECT_EQ(FindKnownBoard(), kBoardOrbisline7);
    CCardVxdChannel other;
    char path[128];
    ASSERT_TRUE(other.IoControlAlt(kIoctlDriverKeyPath, path, sizeof path));
    EXPECT_EQ(std::string(path), kDriverKey);
    auto device = sim::Machine::Current().Devices().Find("LUMVDD.VXD");
    EXPECT_EQ(device->opens, 1u);
    EXPECT_EQ(device->codes.size(), 3u);
}

TEST_F(CardVxdChannelSimTest, DescriptionProbesAnswerInTheirOwnTerms) {
    // Another board's description.
    sim::MachineBuilder builder;
    builder.Windows9x();
    Lay(builder, {"A0", 0, "Display", "Display\\0001", true, "Lumora", "LUMVDD.VXD"});
    builder.Device("LUMVDD.VXD", KeyPathDevice(kDriverKey))
        .String("HKEY_LOCAL_MACHINE\\" + kDriverKey, "DriverDesc", "Lumora SX")
        .Install();
    EXPECT_EQ(FindKnownBoard(), 0);

    // A device that refuses the request, one that answers an unterminated path, and a path
    // without a description.
    const sim::IoHandler handlers[] = {
        [](sim::IoRequest&) -> uint32_t { return ERROR_INVALID_PARAMETER; },
        [](sim::IoRequest& request) -> uint32_t {
            std::memset(request.output, 'S', request.outputSize);
            request.returned = request.outputSize;
            return 0;
        },
        KeyPathDevice("System\\Nowhere"),
    };
    for (const sim::IoHandler& handler : handlers) {
        CCardVxdChannel::CloseDevice();
        sim::MachineBuilder again;
        again.Windows9x();
        Lay(again, {"A0", 0, "Display", "Display\\0001", true, "Lumora", "LUMVDD.VXD"});
        again.Device("LUMVDD.VXD", handler).Install();
        char description[128] = "unchanged";
        EXPECT_EQ(ReadDriverDescription(description, sizeof description), 0);
        EXPECT_EQ(FindKnownBoard(), 0);
    }
}

} // namespace
