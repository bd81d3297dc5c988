// Registry behaviour that only the host can show: what depends on the simulated machine's
// platform line, handles outliving their machine, calls from several threads, and documented
// details that the Wine run cannot hold the host to because Wine differs there.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/host/registry_calls.h"
#include "sim/machine.h"
#include "sim/machine_builder.h"
#include "tests/support/system_test.h"

namespace {

TEST(RegistryMachineLineTest, DynDataAndLeadingBackslashFollowThePlatformLine) {
    const struct {
        bool ninetyFiveLine;
        LONG dynData;
        LONG leadingBackslash;
    } cases[] = {
        {true, ERROR_SUCCESS, ERROR_SUCCESS},
        {false, ERROR_INVALID_HANDLE, ERROR_BAD_PATHNAME},
    };
    for (const auto& c : cases) {
        sim::MachineBuilder builder;
        if (c.ninetyFiveLine) {
            builder.Windows9x();
        } else {
            builder.WindowsNt();
        }
        builder.Key("HKEY_DYN_DATA\\Config Manager\\Enum").Install();
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyExA(HKEY_DYN_DATA, "Config Manager\\Enum", 0, KEY_READ, &key),
                  c.dynData);
        RegCloseKey(key);
        key = nullptr;
        EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "\\Software", 0, KEY_READ, &key),
                  c.leadingBackslash);
        RegCloseKey(key);
    }
}

TEST(RegistryMachineLineTest, HandleFromAReplacedMachineAnswersKeyDeleted) {
    sim::MachineBuilder().String("HKEY_CURRENT_USER\\Software\\Old", "Value", "v").Install();
    HKEY old = nullptr;
    ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "Software\\Old", &old), ERROR_SUCCESS);
    sim::MachineBuilder().String("HKEY_CURRENT_USER\\Software\\Old", "Value", "v").Install();
    EXPECT_EQ(RegQueryValueExA(old, "Value", nullptr, nullptr, nullptr, nullptr),
              ERROR_KEY_DELETED);
    HKEY below = nullptr;
    EXPECT_EQ(
        RegCreateKeyExA(old, "Below", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &below, nullptr),
        ERROR_KEY_DELETED);
    EXPECT_EQ(RegCloseKey(old), ERROR_SUCCESS);
}

class RegistryHostTest : public SystemTest {
protected:
    void SetUp() override {
        SystemTest::SetUp();
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, ScratchKey().c_str(), 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &scratch_, nullptr),
                  ERROR_SUCCESS);
    }
    void TearDown() override {
        RegCloseKey(scratch_);
        SystemTest::TearDown();
    }
    void MakeKey(const char* path, const char* keyClass) {
        std::string className = keyClass;
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(scratch_, path, 0, &className[0], 0, KEY_ALL_ACCESS, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
    HKEY scratch_ = nullptr;
};

TEST_F(RegistryHostTest, CreateKeyExIgnoresTheClassOfAKeyThatExists) {
    MakeKey("Classy", "FirstClass");
    MakeKey("Classy", "Ignored");
    char name[16];
    DWORD nameLength = sizeof name;
    char keyClass[16] = {};
    DWORD classLength = sizeof keyClass;
    ASSERT_EQ(
        RegEnumKeyExA(scratch_, 0, name, &nameLength, nullptr, keyClass, &classLength, nullptr),
        ERROR_SUCCESS);
    EXPECT_STREQ(keyClass, "FirstClass");
}

TEST_F(RegistryHostTest, QueryInfoKeyGivesTheClassLengthToAShortBufferAndTheLongestClass) {
    MakeKey("Short", "Cls");
    MakeKey("Long", "LongerClass");
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(scratch_, "Long", 0, KEY_READ, &key), ERROR_SUCCESS);
    char keyClass[4];
    DWORD length = sizeof keyClass;
    EXPECT_EQ(RegQueryInfoKeyA(key, keyClass, &length, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr),
              ERROR_MORE_DATA);
    EXPECT_EQ(length, 11u);
    RegCloseKey(key);

    DWORD longestClass = 0;
    ASSERT_EQ(RegQueryInfoKeyA(scratch_, nullptr, nullptr, nullptr, nullptr, nullptr, &longestClass,
                               nullptr, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(longestClass, 11u);

    ASSERT_EQ(RegDeleteKeyA(scratch_, "Long"), ERROR_SUCCESS);
    ASSERT_EQ(RegQueryInfoKeyA(scratch_, nullptr, nullptr, nullptr, nullptr, nullptr, &longestClass,
                               nullptr, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(longestClass, 3u);
}

// The documented limit of 255 characters for each key name holds at every call that takes a
// path; Wine lets 256 through.
TEST_F(RegistryHostTest, KeyNamesOfMoreThan255CharactersAreRefusedAsInvalid) {
    for (size_t length : {256u, 300u}) {
        std::string name(length, 'k');
        for (const std::string& path : {name, "Parent\\" + name}) {
            HKEY key = nullptr;
            EXPECT_EQ(RegCreateKeyExA(scratch_, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                      nullptr, &key, nullptr),
                      ERROR_INVALID_PARAMETER);
            EXPECT_EQ(RegOpenKeyExA(scratch_, path.c_str(), 0, KEY_READ, &key),
                      ERROR_INVALID_PARAMETER);
            EXPECT_EQ(RegOpenKeyA(scratch_, path.c_str(), &key), ERROR_INVALID_PARAMETER);
            EXPECT_EQ(RegDeleteKeyA(scratch_, path.c_str()), ERROR_INVALID_PARAMETER);
        }
    }
    DWORD subKeys = 99;
    ASSERT_EQ(RegQueryInfoKeyA(scratch_, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 0u);
}

// A key may lie at most 512 levels below its root, whether it is made a level at a time or
// many levels in one call; a deeper one is refused and nothing of its path is made. Wine keeps
// no such limit.
TEST_F(RegistryHostTest, KeysDeeperThan512LevelsAreRefusedAndMakeNothing) {
    // The scratch key is HKEY_CURRENT_USER\Software\tzrapi-tests\<test>: level 3.
    constexpr int kScratchLevel = 3;
    HKEY current = scratch_;
    int made = 0;
    LONG error = ERROR_SUCCESS;
    while (made < 600) {
        HKEY next = nullptr;
        error =
            RegCreateKeyExA(current, "d", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &next, nullptr);
        if (current != scratch_) {
            RegCloseKey(current);
        }
        if (error != ERROR_SUCCESS) {
            break;
        }
        current = next;
        ++made;
    }
    EXPECT_EQ(error, ERROR_INVALID_PARAMETER);
    EXPECT_EQ(made, 512 - kScratchLevel);

    std::string path;
    for (int level = 0; level < 512 - kScratchLevel; ++level) {
        path += "e\\";
    }
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(scratch_, (path + "f").c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegOpenKeyExA(scratch_, "e", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(RegCreateKeyExA(scratch_, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST_F(RegistryHostTest, EnumValueListsValuesInTheOrderTheyWereFirstSet) {
    const BYTE data[] = {1};
    for (const char* name : {"zeta", "Alpha", "mid", "alpha"}) {
        ASSERT_EQ(RegSetValueExA(scratch_, name, 0, REG_BINARY, data, 1), ERROR_SUCCESS);
    }
    std::vector<std::string> names;
    char name[16];
    DWORD length = sizeof name;
    for (DWORD i = 0; RegEnumValueA(scratch_, i, name, &length, nullptr, nullptr, nullptr,
                                    nullptr) == ERROR_SUCCESS;
         ++i, length = sizeof name) {
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"zeta", "Alpha", "mid"}));
}

TEST_F(RegistryHostTest, CallsFromSeveralThreadsLoseNothing) {
    constexpr int kThreads = 4;
    constexpr int kEach = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            char name[MAX_PATH + 1];
            for (int i = 0; i < kEach; ++i) {
                std::string own = "T" + std::to_string(t) + "-" + std::to_string(i);
                HKEY key = nullptr;
                if (RegCreateKeyExA(scratch_, own.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                    &key, nullptr) == ERROR_SUCCESS) {
                    RegCloseKey(key);
                }
                BYTE data[] = {static_cast<BYTE>(i)};
                RegSetValueExA(scratch_, own.c_str(), 0, REG_BINARY, data, 1);
                RegEnumKeyA(scratch_, static_cast<DWORD>(i), name, sizeof name);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    DWORD subKeys = 0;
    DWORD values = 0;
    ASSERT_EQ(RegQueryInfoKeyA(scratch_, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr,
                               &values, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, static_cast<DWORD>(kThreads * kEach));
    EXPECT_EQ(values, static_cast<DWORD>(kThreads * kEach));
}

TEST_F(RegistryHostTest, CallCountTalliesEachRegistryCallOnce) {
    sim::MachineBuilder().Install();
    unsigned long long before = HostRegistryCallCount();
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Counted", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    DWORD value = 1;
    RegSetValueExA(key, "V", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    char name[16];
    RegEnumKeyA(key, 0, name, sizeof name); // made through RegEnumKeyExA: one call
    RegCloseKey(key);
    RegCloseKey(key); // a failed call counts too
    EXPECT_EQ(HostRegistryCallCount() - before, 5u);
}

} // namespace
