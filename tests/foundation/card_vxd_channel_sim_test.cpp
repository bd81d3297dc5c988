// The card's virtual device driver, found through the configuration manager's registry view of
// a 9x machine, and the driver description and known board read through it.
#include "foundation/card_vxd_channel.h"

#include <cstring>
#include <string>

#include "foundation/driver_description.h"
#include "sim/device_table.h"
#include "sim/machine.h"
#include "sim/machine_builder.h"
#include "tests/support/system_test.h"

namespace {

const std::string kDriverKey = "System\\CurrentControlSet\\Services\\Class\\Display\\0001";

sim::ConfigManagerDevice Entry(const std::string& entry, const std::string& driver,
                               const std::string& mfg, const std::string& cardvdd) {
    sim::ConfigManagerDevice device;
    device.entry = entry;
    device.hardwareKey = "PCI\\" + entry;
    device.driver = driver;
    device.mfg = mfg;
    device.cardvdd = cardvdd;
    return device;
}

// A device that answers the driver key path.
sim::IoHandler KeyPathDevice(const std::string& path) {
    return [path](sim::IoRequest& request) -> uint32_t {
        if (request.code != kIoctlDriverKeyPath || request.outputSize < 128) {
            return ERROR_INVALID_PARAMETER;
        }
        std::memset(request.output, 0, request.outputSize);
        std::memcpy(request.output, path.c_str(), path.size() + 1);
        request.returned = 128;
        return 0;
    };
}

// One adapter of the card's maker whose virtual device driver answers with the handler.
sim::MachineBuilder& CardAdapter(sim::MachineBuilder& builder, sim::IoHandler handler) {
    return builder.Windows9x()
        .ConfigManagerEntry(Entry("A0", "Display\\0001", "Lumora", "LUMVDD.VXD"))
        .Device("LUMVDD.VXD", std::move(handler));
}

class CardVxdChannelSimTest : public SystemTest {};

TEST_F(CardVxdChannelSimTest, FindsTheAdapterOfTheCardsMaker) {
    sim::ConfigManagerDevice problem = Entry("A1", "Display\\0002", "Lumora", "BROKEN.VXD");
    problem.problem = 3;
    sim::ConfigManagerDevice media = Entry("A2", "Media\\0000", "Lumora", "SOUND.VXD");
    media.deviceClass = "Media";
    sim::ConfigManagerDevice card =
        Entry("A3", "Display\\0001", "the LUMORA company", "LUMVDD.VXD");
    card.deviceClass = "DISPLAY";
    sim::MachineBuilder()
        .Windows9x()
        .ConfigManagerEntry(Entry("A0", "Display\\0000", "Other Graphics", "OTHER.VXD"))
        .ConfigManagerEntry(problem)
        .ConfigManagerEntry(media)
        .ConfigManagerEntry(card)
        .Install();
    CCardVxdChannel channel;
    channel.FindCardVxd();
    EXPECT_STREQ(channel.GetName(), "LUMVDD.VXD");
}

TEST_F(CardVxdChannelSimTest, SearchEndsAtADisplayWithoutSettings) {
    sim::ConfigManagerDevice bare = Entry("A0", "Display\\0000", "Lumora", "FIRST.VXD");
    bare.defaultKey = false;
    sim::MachineBuilder()
        .Windows9x()
        .ConfigManagerEntry(bare)
        .ConfigManagerEntry(Entry("A1", "Display\\0001", "Lumora", "LUMVDD.VXD"))
        .Device("LUMVDD.VXD", KeyPathDevice(kDriverKey))
        .Install();
    CCardVxdChannel channel;
    channel.FindCardVxd();
    EXPECT_STREQ(channel.GetName(), "");
    char path[128];
    EXPECT_FALSE(channel.IoControl(kIoctlDriverKeyPath, path, sizeof path));
}

TEST_F(CardVxdChannelSimTest, NameIsHeldToTwelveCharacters) {
    struct NameCase {
        std::optional<std::string> cardvdd;
        const char* name;
    };
    const NameCase cases[] = {
        {"ABCDEFGHIJKLMN", "ABCDEFGHIJKL"}, // 14 characters: the first 12
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", ""}, // too long to read
        {std::nullopt, ""},                 // no value: found, but no name
    };
    for (const NameCase& c : cases) {
        // A missing "Mfg" counts as the maker's.
        sim::ConfigManagerDevice first = Entry("A0", "Display\\0000", "", "");
        first.mfg.reset();
        first.cardvdd = c.cardvdd;
        sim::MachineBuilder()
            .Windows9x()
            .ConfigManagerEntry(first)
            .ConfigManagerEntry(Entry("A1", "Display\\0001", "Lumora", "LATER.VXD"))
            .Install();
        CCardVxdChannel channel;
        channel.FindCardVxd();
        EXPECT_STREQ(channel.GetName(), c.name) << c.cardvdd.value_or("(none)");
    }
}

TEST_F(CardVxdChannelSimTest, DeviceIsOpenedOnceAndAnswersTheDescription) {
    sim::MachineBuilder builder;
    CardAdapter(builder, KeyPathDevice(kDriverKey))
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
    CardAdapter(builder, KeyPathDevice(kDriverKey))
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
        CardAdapter(again, handler).Install();
        char description[128] = "unchanged";
        EXPECT_EQ(ReadDriverDescription(description, sizeof description), 0);
        EXPECT_EQ(FindKnownBoard(), 0);
    }
}

TEST_F(CardVxdChannelSimTest, CardOfTheSimulatedDisplayIsFound) {
    sim::MachineBuilder().Windows9x().FamilyDisplay().CardVxd(1).Install();
    EXPECT_EQ(FindKnownBoard(), kBoardOrbisline7);
}

} // namespace
