// The service manager over the simulated machine: services start when their image is on the
// machine, a deleted service that still runs stays until it is stopped and closed, the PCI
// helper's device is there while its driver runs, and every call can be made to fail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32.h"
#include "sim/machine.h"
#include "sim/machine_builder.h"
#include "sim/service_table.h"

namespace {

SC_HANDLE CreateDriver(SC_HANDLE manager, const char* name, const std::string& image,
                       DWORD type = SERVICE_KERNEL_DRIVER) {
    return CreateServiceA(manager, name, name, SERVICE_ALL_ACCESS, type, SERVICE_DEMAND_START,
                          SERVICE_ERROR_NORMAL, image.c_str(), nullptr, nullptr, nullptr, nullptr,
                          nullptr);
}

DWORD StartError(SC_HANDLE service) {
    SetLastError(0);
    return StartServiceA(service, 0, nullptr) ? 0 : GetLastError();
}

TEST(ServiceSimTest, ServiceStartsOnlyWhenItsImageIsOnTheMachine) {
    sim::MachineBuilder().File("C:\\WINDOWS\\system32\\drivers\\here.sys", "driver").Install();
    SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    ASSERT_NE(manager, nullptr);
    SC_HANDLE present = CreateDriver(manager, "Here", "C:\\WINDOWS\\system32\\drivers\\here.sys");
    SC_HANDLE absent = CreateDriver(manager, "Gone", "C:\\WINDOWS\\system32\\drivers\\gone.sys");
    SC_HANDLE program = CreateDriver(manager, "Prog", "C:\\absent.exe", SERVICE_WIN32_OWN_PROCESS);
    ASSERT_TRUE(present && absent && program);

    EXPECT_EQ(StartError(absent), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(StartError(program), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(StartError(present), 0u);
    EXPECT_EQ(StartError(present), static_cast<DWORD>(ERROR_SERVICE_ALREADY_RUNNING));
    EXPECT_TRUE(sim::Machine::Current().Services().Running("here"));

    SERVICE_STATUS status{};
    EXPECT_FALSE(ControlService(present, SERVICE_CONTROL_PAUSE, &status));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_SERVICE_CONTROL));
    EXPECT_EQ(status.dwCurrentState, static_cast<DWORD>(SERVICE_RUNNING));
    EXPECT_TRUE(ControlService(present, SERVICE_CONTROL_STOP, &status));
    EXPECT_EQ(status.dwCurrentState, static_cast<DWORD>(SERVICE_STOPPED));
    EXPECT_FALSE(sim::Machine::Current().Services().Running("Here"));

    for (SC_HANDLE service : {present, absent, program}) {
        EXPECT_TRUE(DeleteService(service));
        EXPECT_TRUE(CloseServiceHandle(service));
    }
    EXPECT_TRUE(CloseServiceHandle(manager));
    EXPECT_FALSE(sim::Machine::Current().Services().Exists("Here"));
    EXPECT_EQ(sim::Machine::Current().Services().OpenHandles(), 0u);
}

// The platform refuses a display name that is another service's name or display name; Wine
// lets it pass.
TEST(ServiceSimTest, DisplayNameInUseIsRefused) {
    sim::MachineBuilder().Install();
    SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    SC_HANDLE first = CreateServiceA(
        manager, "First", "Shown", SERVICE_ALL_ACCESS, SERVICE_KERNEL_DRIVER, SERVICE_DEMAND_START,
        SERVICE_ERROR_NORMAL, "C:\\x.sys", nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(first, nullptr);
    for (const char* display : {"first", "SHOWN"}) {
        SetLastError(0);
        EXPECT_EQ(CreateServiceA(manager, "Second", display, SERVICE_ALL_ACCESS,
                                 SERVICE_KERNEL_DRIVER, SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL,
                                 "C:\\x.sys", nullptr, nullptr, nullptr, nullptr, nullptr),
                  nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DUPLICATE_SERVICE_NAME)) << display;
    }
    DeleteService(first);
    CloseServiceHandle(first);
    CloseServiceHandle(manager);
    EXPECT_FALSE(sim::Machine::Current().Services().Exists("Second"));
}

TEST(ServiceSimTest, DeletedServiceThatRunsStaysUntilStoppedAndClosed) {
    sim::MachineBuilder().File("C:\\x.sys", "driver").Install();
    sim::ServiceTable& table = sim::Machine::Current().Services();
    SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    SC_HANDLE service = CreateDriver(manager, "Stay", "C:\\x.sys");
    ASSERT_EQ(StartError(service), 0u);
    ASSERT_TRUE(DeleteService(service));
    ASSERT_TRUE(CloseServiceHandle(service));
    EXPECT_TRUE(table.Exists("Stay"));
    EXPECT_TRUE(table.MarkedForDelete("Stay"));

    // It can still be opened, but not started again, and goes once stopped and closed.
    service = OpenServiceA(manager, "Stay", SERVICE_ALL_ACCESS);
    ASSERT_NE(service, nullptr);
    SERVICE_STATUS status{};
    ASSERT_TRUE(ControlService(service, SERVICE_CONTROL_STOP, &status));
    EXPECT_EQ(StartError(service), static_cast<DWORD>(ERROR_SERVICE_MARKED_FOR_DELETE));
    EXPECT_TRUE(table.Exists("Stay"));
    ASSERT_TRUE(CloseServiceHandle(service));
    EXPECT_FALSE(table.Exists("Stay"));
    CloseServiceHandle(manager);
}

TEST(ServiceSimTest, PciHelperDeviceIsThereWhileItsDriverRuns) {
    sim::MachineBuilder().WindowsNt().Pci(0x1A, 0x10).Pci(0x10DE, 0x0110).PciHelper().Install();
    const std::string image = sim::Machine::Current().PciHelperImage();
    EXPECT_EQ(image, "C:\\WINDOWS\\system32\\Drivers\\tzrpci.sys");
    auto open = [] {
        return CreateFileA("\\\\.\\TZRPCI0", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    EXPECT_EQ(open(), INVALID_HANDLE_VALUE);

    SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    SC_HANDLE service = CreateDriver(manager, "TZRPCI0", image);
    ASSERT_EQ(StartError(service), 0u);
    HANDLE device = open();
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    DWORD count = 0;
    DWORD returned = 0;
    ASSERT_TRUE(
        DeviceIoControl(device, 0x222004, nullptr, 0, &count, sizeof count, &returned, nullptr));
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(returned, 4u);
    // As many whole records as the buffer holds.
    sim::PciHelperRecord records[2] = {};
    ASSERT_TRUE(
        DeviceIoControl(device, 0x222008, nullptr, 0, records, 52 + 51, &returned, nullptr));
    EXPECT_EQ(returned, 52u);
    EXPECT_EQ(records[0].vendorId, 0x1Au);
    EXPECT_EQ(records[0].deviceId, 0x10u);
    EXPECT_EQ(records[1].vendorId, 0u);
    ASSERT_TRUE(
        DeviceIoControl(device, 0x222008, nullptr, 0, records, sizeof records, &returned, nullptr));
    EXPECT_EQ(records[1].vendorId, 0x10DEu);
    EXPECT_FALSE(
        DeviceIoControl(device, 0x222000, nullptr, 0, records, sizeof records, &returned, nullptr));
    CloseHandle(device);

    SERVICE_STATUS status{};
    ASSERT_TRUE(ControlService(service, SERVICE_CONTROL_STOP, &status));
    EXPECT_EQ(open(), INVALID_HANDLE_VALUE);
    DeleteService(service);
    CloseServiceHandle(service);
    CloseServiceHandle(manager);
}

// Each call fails once with the injected error; done again, it succeeds, which it could not if
// the failed call had changed anything (the service would exist, run, be stopped, marked or
// closed already), and no handle is left open at the end.
TEST(ServiceSimTest, InjectedFaultFailsTheCallAndChangesNothing) {
    using sim::ServiceCall;
    const ServiceCall calls[] = {
        ServiceCall::OpenManager, ServiceCall::Create, ServiceCall::Open, ServiceCall::Start,
        ServiceCall::Control,     ServiceCall::Delete, ServiceCall::Close};
    constexpr DWORD kInjected = 1234;
    for (ServiceCall faulty : calls) {
        SCOPED_TRACE(static_cast<int>(faulty));
        sim::MachineBuilder()
            .File("C:\\x.sys", "driver")
            .FailServiceCall(faulty, kInjected)
            .Install();
        std::vector<ServiceCall> failed;
        // Runs a call; once more if it failed with the injected error.
        auto run = [&](ServiceCall call, auto attempt) {
            SetLastError(0);
            if (attempt()) {
                return;
            }
            EXPECT_EQ(GetLastError(), kInjected);
            failed.push_back(call);
            EXPECT_TRUE(attempt()) << GetLastError();
        };
        SC_HANDLE manager = nullptr;
        SC_HANDLE service = nullptr;
        SC_HANDLE opened = nullptr;
        SERVICE_STATUS status{};
        run(ServiceCall::OpenManager, [&] {
            return (manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS)) != nullptr;
        });
        run(ServiceCall::Create,
            [&] { return (service = CreateDriver(manager, "Faulty", "C:\\x.sys")) != nullptr; });
        run(ServiceCall::Open, [&] {
            return (opened = OpenServiceA(manager, "Faulty", SERVICE_ALL_ACCESS)) != nullptr;
        });
        run(ServiceCall::Start, [&] { return StartServiceA(opened, 0, nullptr) != FALSE; });
        run(ServiceCall::Control,
            [&] { return ControlService(service, SERVICE_CONTROL_STOP, &status) != FALSE; });
        run(ServiceCall::Delete, [&] { return DeleteService(opened) != FALSE; });
        run(ServiceCall::Close, [&] { return CloseServiceHandle(opened) != FALSE; });
        EXPECT_TRUE(CloseServiceHandle(service));
        EXPECT_TRUE(CloseServiceHandle(manager));
        EXPECT_EQ(failed, std::vector<ServiceCall>{faulty});
        EXPECT_FALSE(sim::Machine::Current().Services().Exists("Faulty"));
        EXPECT_EQ(sim::Machine::Current().Services().OpenHandles(), 0u);
    }
}

} // namespace
