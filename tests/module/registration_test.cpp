#include "module/registration.h"

#include <gtest/gtest.h>

#include <string>

#include "include/tzrapi.h"
#include "include/zvids.h"
#include "module/module_state.h"
#include "tests/support/registry_probe.h"
#include "tests/support/system_test.h"

namespace {

struct RegisteredClass {
    const CLSID* classId;
    const char* key;
    const char* displayName;
};

const RegisteredClass kClasses[] = {
    {&CLSID_MonitorDevice, "CLSID\\{73F5C9C0-E0B3-11D0-A228-08001708F6A5}",
     "Zorvane API (Monitor Device)"},
    {&CLSID_TvOutDevice, "CLSID\\{73F5C9C1-E0B3-11D0-A228-08001708F6A5}",
     "Zorvane API (TV Device)"},
    {&CLSID_VideoInDevice, "CLSID\\{73F5C9C2-E0B3-11D0-A228-08001708F6A5}",
     "Zorvane API (Video Device)"},
    {&CLSID_Card, "CLSID\\{9D8078C1-E19A-11D0-A228-08001708F6A5}", "Zorvane API (Falstone Card)"},
    {&CLSID_Scheme, "CLSID\\{9D8078C3-E19A-11D0-A228-08001708F6A5}", "Zorvane API (Scheme)"},
};
const char kFlatPanelKey[] = "CLSID\\{FDD0C4A0-10DD-11D2-9F6A-EBE03471AF11}";
const RegisteredClass& kCard = kClasses[3];

bool KeyExists(const std::string& path) {
    return ::KeyExists(HKEY_CLASSES_ROOT, path);
}

// A REG_SZ value below HKEY_CLASSES_ROOT, or "<missing>".
std::string ReadText(const std::string& path, const char* name) {
    std::string value;
    return ::ReadText(HKEY_CLASSES_ROOT, path, name, &value) ? value : "<missing>";
}

// Registration meets the platform's real class registry under Wine, so every test removes what
// it registered.
class RegistrationTest : public SystemTest {
protected:
    void SetUp() override {
        SystemTest::SetUp();
        savedInstance_ = g_moduleInstance;
        // Where the test program holds the module's code itself, no loader ran its entry point.
        if (g_moduleInstance == nullptr) {
            g_moduleInstance = GetModuleHandleA(nullptr);
        }
        char name[MAX_PATH + 1] = {};
        DWORD length = GetModuleFileNameA(g_moduleInstance, name, sizeof name);
        ASSERT_GT(length, 0u);
        ASSERT_LT(length, sizeof name);
        moduleFile_ = name;
    }
    void TearDown() override {
        DllUnregisterServer();
        g_moduleInstance = savedInstance_;
        SystemTest::TearDown();
    }

    std::string moduleFile_;

private:
    HINSTANCE savedInstance_ = nullptr;
};

TEST_F(RegistrationTest, RegisterWritesEveryClassUnregisterRemovesIt) {
    EXPECT_EQ(DllRegisterServer(), S_OK);
    for (const RegisteredClass& c : kClasses) {
        SCOPED_TRACE(c.key);
        const std::string server = std::string(c.key) + "\\InprocServer32";
        EXPECT_EQ(ReadText(c.key, nullptr), c.displayName);
        EXPECT_EQ(ReadText(server, nullptr), moduleFile_);
        EXPECT_EQ(ReadText(server, "ThreadingModel"), "Apartment");
    }
    EXPECT_FALSE(KeyExists(kFlatPanelKey));

    // Removing twice: the second finds nothing to delete and still reports success.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(DllUnregisterServer(), S_OK);
        for (const RegisteredClass& c : kClasses) {
            EXPECT_FALSE(KeyExists(c.key)) << c.key;
        }
    }
}

TEST_F(RegistrationTest, RemovingAClassThatIsNotThereFails) {
    EXPECT_EQ(RegisterClassKey(g_moduleInstance, *kCard.classId, kCard.displayName, TRUE), S_OK);
    EXPECT_EQ(RegisterClassKey(g_moduleInstance, *kCard.classId, kCard.displayName, FALSE), S_OK);
    EXPECT_FALSE(KeyExists(kCard.key));
    EXPECT_EQ(RegisterClassKey(g_moduleInstance, *kCard.classId, kCard.displayName, FALSE),
              E_UNEXPECTED);
}

// No instance, or one that names no module (its file name cannot be read): the server key
// stays without a file name.
TEST_F(RegistrationTest, WithoutAnInstanceTheServerKeyStaysEmpty) {
    const std::string server = std::string(kCard.key) + "\\InprocServer32";
    for (HINSTANCE instance : {static_cast<HINSTANCE>(nullptr), reinterpret_cast<HINSTANCE>(0x10)}) {
        SCOPED_TRACE(reinterpret_cast<uintptr_t>(instance));
        EXPECT_EQ(RegisterClassKey(instance, *kCard.classId, kCard.displayName, TRUE),
                  E_UNEXPECTED);
        // What was written before the failure stays.
        EXPECT_EQ(ReadText(kCard.key, nullptr), kCard.displayName);
        EXPECT_TRUE(KeyExists(server));
        EXPECT_EQ(ReadText(server, nullptr), "<missing>");
        EXPECT_EQ(ReadText(server, "ThreadingModel"), "<missing>");
    }
}

} // namespace
