// The service control manager as the platform documents it: names compared without regard to
// case, the documented error codes, access rights checked per handle, and deletion that waits
// for the last handle. Services made here are user-mode services that are never started, so
// the same test runs against Wine's manager.
#include <string>

#include "tests/support/system_test.h"

namespace {

class ServiceTest : public SystemTest {
protected:
    void SetUp() override {
        SystemTest::SetUp();
        manager_ = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
        ASSERT_NE(manager_, nullptr) << GetLastError();
        name_ = std::string("tzrapi-test-") +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
        image_ = ScratchDir() + "absent.exe";
    }
    void TearDown() override {
        // A service a failed test left behind goes with it.
        for (const std::string& name : {name_, name_ + "-2"}) {
            if (SC_HANDLE service = OpenServiceA(manager_, name.c_str(), DELETE)) {
                DeleteService(service);
                CloseServiceHandle(service);
            }
        }
        CloseServiceHandle(manager_);
        SystemTest::TearDown();
    }

    SC_HANDLE Create(const std::string& name, const char* displayName = nullptr,
                     DWORD access = SERVICE_ALL_ACCESS) {
        return CreateServiceA(manager_, name.c_str(), displayName, access,
                              SERVICE_WIN32_OWN_PROCESS, SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL,
                              image_.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
    }
    DWORD OpenError(const std::string& name) {
        SetLastError(0);
        SC_HANDLE service = OpenServiceA(manager_, name.c_str(), SERVICE_QUERY_STATUS);
        if (service != nullptr) {
            CloseServiceHandle(service);
            return 0;
        }
        return GetLastError();
    }

    SC_HANDLE manager_ = nullptr;
    std::string name_;
    std::string image_;
};

TEST_F(ServiceTest, CreatedServiceOpensByNameInAnyCaseUntilDeleted) {
    SC_HANDLE service = Create(name_);
    ASSERT_NE(service, nullptr) << GetLastError();
    std::string upper = name_;
    for (char& c : upper) {
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    }
    SC_HANDLE again = OpenServiceA(manager_, upper.c_str(), SERVICE_ALL_ACCESS);
    ASSERT_NE(again, nullptr) << GetLastError();

    // A second service of the same name is refused. (So is one whose display name is taken,
    // which Wine lets pass: service_sim_test.cpp.)
    SetLastError(0);
    EXPECT_EQ(Create(name_), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_EXISTS));

    // Deleting marks it; the entry stays while a handle is open on it.
    EXPECT_TRUE(DeleteService(service));
    SetLastError(0);
    EXPECT_FALSE(DeleteService(again));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_MARKED_FOR_DELETE));
    SetLastError(0);
    EXPECT_EQ(Create(name_), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_MARKED_FOR_DELETE));
    EXPECT_TRUE(CloseServiceHandle(service));
    EXPECT_TRUE(CloseServiceHandle(again));
    EXPECT_EQ(OpenError(name_), static_cast<DWORD>(ERROR_SERVICE_DOES_NOT_EXIST));
}

TEST_F(ServiceTest, StoppedServiceIsNotActiveAndReportsItsState) {
    SC_HANDLE service = Create(name_);
    ASSERT_NE(service, nullptr) << GetLastError();
    SERVICE_STATUS status{};
    status.dwCurrentState = 0xCCCC;
    SetLastError(0);
    EXPECT_FALSE(ControlService(service, SERVICE_CONTROL_STOP, &status));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SERVICE_NOT_ACTIVE));
    EXPECT_EQ(status.dwCurrentState, static_cast<DWORD>(SERVICE_STOPPED));
    EXPECT_EQ(status.dwServiceType, static_cast<DWORD>(SERVICE_WIN32_OWN_PROCESS));
    EXPECT_TRUE(DeleteService(service));
    EXPECT_TRUE(CloseServiceHandle(service));
}

TEST_F(ServiceTest, EachHandleHasTheRightsItWasOpenedWith) {
    SC_HANDLE service = Create(name_);
    ASSERT_NE(service, nullptr) << GetLastError();
    SC_HANDLE reader = OpenServiceA(manager_, name_.c_str(), SERVICE_QUERY_STATUS);
    ASSERT_NE(reader, nullptr) << GetLastError();
    SERVICE_STATUS status{};
    SetLastError(0);
    EXPECT_FALSE(StartServiceA(reader, 0, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    SetLastError(0);
    EXPECT_FALSE(ControlService(reader, SERVICE_CONTROL_STOP, &status));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    SetLastError(0);
    EXPECT_FALSE(DeleteService(reader));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(CloseServiceHandle(reader));
    EXPECT_TRUE(DeleteService(service));
    EXPECT_TRUE(CloseServiceHandle(service));
}

TEST_F(ServiceTest, UnknownNamesAndClosedHandlesAreRefused) {
    EXPECT_EQ(OpenError(name_ + "-absent"), static_cast<DWORD>(ERROR_SERVICE_DOES_NOT_EXIST));
    SetLastError(0);
    EXPECT_EQ(Create("tzrapi\\test"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));

    SC_HANDLE service = Create(name_);
    ASSERT_NE(service, nullptr) << GetLastError();
    EXPECT_TRUE(DeleteService(service));
    EXPECT_TRUE(CloseServiceHandle(service));
    SetLastError(0);
    EXPECT_FALSE(CloseServiceHandle(service));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

    SC_HANDLE other = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(CloseServiceHandle(other));
    SetLastError(0);
    EXPECT_EQ(OpenServiceA(other, name_.c_str(), SERVICE_ALL_ACCESS), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

} // namespace
