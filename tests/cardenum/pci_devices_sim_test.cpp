// ListPciDevices on simulated NT-line machines with the PCI helper driver: the records it fills,
// the helper's service living only during one call whatever fails, records never written past
// the caller's array, and a helper path that does not fit refused.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "cardenum/pci_devices.h"
#include "sim/machine.h"
#include "sim/machine_builder.h"
#include "sim/service_table.h"

namespace {

constexpr unsigned char kFill = 0xCC;
constexpr uint32_t kInjected = 1234;

sim::MachineBuilder HelperMachine() {
    sim::MachineBuilder builder;
    builder.WindowsNt().Pci(0x1A, 0x10).Pci(0x10DE, 0x0110).Pci(0x8086, 0x7190).PciHelper();
    return builder;
}

sim::ServiceTable& Services() {
    return sim::Machine::Current().Services();
}

bool Untouched(const CardRecord& record) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    for (size_t i = 0; i < sizeof record; ++i) {
        if (bytes[i] != kFill) {
            return false;
        }
    }
    return true;
}

// Nothing of the call is left: no service, no handle on the manager, no helper device.
void ExpectNothingLeft() {
    EXPECT_FALSE(Services().Exists("TZRPCI0"));
    EXPECT_EQ(Services().OpenHandles(), 0u);
    EXPECT_EQ(sim::Machine::Current().Devices().Find("TZRPCI0"), nullptr);
}

TEST(PciDevicesSimTest, ListsEachDeviceWithItsIdsAsFourHexDigits) {
    HelperMachine().Install();
    EXPECT_EQ(ListPciDevices(), 3);
    ExpectNothingLeft();

    CardRecord records[4];
    std::memset(records, kFill, sizeof records);
    ASSERT_EQ(ListPciDevices(records, 3), 3);
    const char* expected[3][2] = {{"001a", "0010"}, {"10de", "0110"}, {"8086", "7190"}};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_STREQ(records[k].vendorId, expected[k][0]);
        EXPECT_STREQ(records[k].deviceId, expected[k][1]);
        EXPECT_EQ(records[k].instanceCount, 0);
        EXPECT_STREQ(records[k].name, "");
        EXPECT_STREQ(records[k].manufacturer, "");
        EXPECT_STREQ(records[k].description, "");
    }
    EXPECT_TRUE(Untouched(records[3]));
    ExpectNothingLeft();
}

// The helper reports 32-bit ids; a PCI id has 16 bits, and the texts hold four digits.
TEST(PciDevicesSimTest, IdsWiderThanSixteenBitsKeepToTheirFields) {
    sim::MachineBuilder().WindowsNt().Pci(0x1234ABCD, 0xFFFF0010).PciHelper().Install();
    CardRecord records[1];
    std::memset(records, kFill, sizeof records);
    ASSERT_EQ(ListPciDevices(records, 1), 1);
    EXPECT_STREQ(records[0].vendorId, "abcd");
    EXPECT_STREQ(records[0].deviceId, "0010");
    EXPECT_EQ(records[0].manufacturer[0], '\0'); // the field after the ids is intact
}

TEST(PciDevicesSimTest, ServiceIsGoneAfterEachServiceCallFails) {
    using sim::ServiceCall;
    struct Case {
        ServiceCall call;
        uint32_t after; // calls of that kind that succeed first
        int result;
        bool left; // the failed call itself kept the service: the next call removes it
        const char* what;
    } cases[] = {
        {ServiceCall::OpenManager, 0, -1, false, "no manager: nothing installed or started"},
        {ServiceCall::Create, 0, -1, false, "not installed"},
        {ServiceCall::Open, 0, -1, false, "not started: the open in the start step fails"},
        {ServiceCall::Open, 1, 3, true, "not stopped: the open in the stop step fails"},
        {ServiceCall::Open, 2, 3, true, "not removed: the open in the remove step fails"},
        {ServiceCall::Start, 0, -1, false, "not started"},
        {ServiceCall::Control, 0, 3, true, "not stopped: a running service stays marked"},
        {ServiceCall::Delete, 0, 3, true, "not removed"},
        {ServiceCall::Close, 4, 3, false, "the manager's handle does not close"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HelperMachine().FailServiceCall(c.call, kInjected, c.after).Install();
        EXPECT_EQ(ListPciDevices(), c.result);
        EXPECT_EQ(Services().Exists("TZRPCI0"), c.left);
        // The helper's device is there only while a stop failed and its driver still runs.
        EXPECT_EQ(sim::Machine::Current().Devices().Find("TZRPCI0") != nullptr,
                  Services().Running("TZRPCI0"));
        if (c.call == ServiceCall::Close) {
            EXPECT_EQ(Services().OpenHandles(), 1u); // the manager's, which the fault kept open
            continue;
        }
        EXPECT_EQ(Services().OpenHandles(), 0u);
        if (c.call == ServiceCall::Delete) {
            // What the install step made: a demand-start kernel driver with the helper's image.
            std::optional<sim::ServiceConfig> config = Services().Config("TZRPCI0");
            ASSERT_TRUE(config);
            EXPECT_EQ(config->displayName, "TZRPCI0");
            EXPECT_EQ(config->type, sim::kServiceKernelDriver);
            EXPECT_EQ(config->startType, static_cast<uint32_t>(SERVICE_DEMAND_START));
            EXPECT_EQ(config->errorControl, static_cast<uint32_t>(SERVICE_ERROR_NORMAL));
            EXPECT_EQ(config->imagePath, sim::Machine::Current().PciHelperImage());
        }
        if (c.left) {
            EXPECT_EQ(ListPciDevices(), 3);
            ExpectNothingLeft();
        }
    }
}

TEST(PciDevicesSimTest, FailsCleanlyWhenTheHelperDoesNotAnswer) {
    struct Case {
        const char* what;
        bool helper;
        std::function<void(sim::Machine&)> fault;
        int count;  // without an array
        int listed; // into an array for three
    } cases[] = {
        {"no helper driver on the machine", false, [](sim::Machine&) {}, -1, -1},
        {"the count is refused", true,
         [](sim::Machine& m) { m.PciHelper().FailRequest(0x222004, kInjected); }, -1, -1},
        {"the records are refused", true,
         [](sim::Machine& m) { m.PciHelper().FailRequest(0x222008, kInjected); }, 3, -1},
        {"no memory for the records", true, [](sim::Machine& m) { m.SetVirtualMemoryLimit(100); },
         3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::MachineBuilder builder = HelperMachine();
        if (!c.helper) {
            builder = sim::MachineBuilder();
            builder.WindowsNt().Pci(0x1A, 0x10);
        }
        c.fault(builder.Install());
        CardRecord records[3];
        std::memset(records, kFill, sizeof records);
        EXPECT_EQ(ListPciDevices(), c.count);
        ExpectNothingLeft();
        EXPECT_EQ(ListPciDevices(records, 3), c.listed);
        ExpectNothingLeft();
        EXPECT_TRUE(Untouched(records[0]));
    }
}

TEST(PciDevicesSimTest, RecordsNeverGoPastTheArrayTheFirstCountMadeRoomFor) {
    HelperMachine().Install();
    int count = ListPciDevices();
    ASSERT_EQ(count, 3);
    CardRecord records[5];
    // Two more devices arrive before the records are asked for.
    sim::Machine::Current().PciHelper().Devices().push_back({0x1002, 0x4742});
    sim::Machine::Current().PciHelper().Devices().push_back({0x5333, 0x8811});
    std::memset(records, kFill, sizeof records);
    EXPECT_EQ(ListPciDevices(records, static_cast<DWORD>(count)), 3);
    EXPECT_STREQ(records[2].vendorId, "8086");
    EXPECT_TRUE(Untouched(records[3]));

    // Devices that go between the helper's count and its records are not listed.
    sim::Machine::Current().PciHelper().ChangeDevicesAfterCount({{0x1A, 0x10}});
    std::memset(records, kFill, sizeof records);
    EXPECT_EQ(ListPciDevices(records, 5), 1);
    EXPECT_STREQ(records[0].vendorId, "001a");
    EXPECT_TRUE(Untouched(records[1]));
    ExpectNothingLeft();

    // No devices at all is an empty list, not a failure.
    sim::Machine::Current().PciHelper().Devices().clear();
    EXPECT_EQ(ListPciDevices(records, 5), 0);
    EXPECT_EQ(ListPciDevices(), 0);
}

TEST(PciDevicesSimTest, HelperPathThatDoesNotFitIsRefused) {
    const std::string longFolder = "C:\\" + std::string(120, 'D') + "\\" + std::string(120, 'E');
    const std::string tooLong = longFolder + "\\" + std::string(20, 'F');
    for (const std::string& directory : {longFolder, tooLong}) {
        SCOPED_TRACE(directory.size());
        sim::ServiceConfig installed;
        installed.name = "TZRPCI0";
        installed.imagePath = "C:\\elsewhere\\tzrpci.sys";
        // A service of the name that is already there shows whether the call went ahead: it
        // would stop and remove it.
        sim::MachineBuilder()
            .WindowsNt()
            .SystemDirectory(directory)
            .PciHelper()
            .Service(installed)
            .Install();
        EXPECT_EQ(ListPciDevices(), -1);
        EXPECT_TRUE(Services().Exists("TZRPCI0"));
        EXPECT_EQ(Services().OpenHandles(), 0u);
    }
}

} // namespace
