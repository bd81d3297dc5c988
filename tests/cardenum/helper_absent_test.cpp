// The kernel helpers where the machine has none, as on the NT line under Wine: the
// configuration-manager query is not available there and leaves the buffer alone, and the PCI
// list fails cleanly without leaving the helper's service behind.
#include <cstring>

#include "cardenum/pci_devices.h"
#include "include/tzrapi.h"
#include "tests/support/system_test.h"

namespace {

class HelperAbsentTest : public SystemTest {};

DWORD HelperServiceState() {
    SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT);
    if (manager == nullptr) {
        return GetLastError();
    }
    SC_HANDLE service = OpenServiceA(manager, "TZRPCI0", SERVICE_QUERY_STATUS);
    DWORD error = service == nullptr ? GetLastError() : 0;
    if (service != nullptr) {
        CloseServiceHandle(service);
    }
    CloseServiceHandle(manager);
    return error;
}

TEST_F(HelperAbsentTest, ConfigManagerQueryOnTheNtLineLeavesTheBufferAlone) {
    unsigned char buffer[216];
    std::memset(buffer, 0xCC, sizeof buffer);
    EXPECT_EQ(ZVGetCMConfigInfo(1, buffer), ZV_CM_NOT_AVAILABLE);
    for (unsigned char byte : buffer) {
        ASSERT_EQ(byte, 0xCC);
    }
}

TEST_F(HelperAbsentTest, PciListFailsAndLeavesNoServiceBehind) {
    ASSERT_EQ(HelperServiceState(), static_cast<DWORD>(ERROR_SERVICE_DOES_NOT_EXIST));
    CardRecord records[2];
    std::memset(records, 0xCC, sizeof records);
    EXPECT_EQ(ListPciDevices(), -1);
    EXPECT_EQ(ListPciDevices(records, 2), -1);
    EXPECT_EQ(reinterpret_cast<unsigned char*>(records)[0], 0xCC);
    EXPECT_EQ(HelperServiceState(), static_cast<DWORD>(ERROR_SERVICE_DOES_NOT_EXIST));
}

} // namespace
