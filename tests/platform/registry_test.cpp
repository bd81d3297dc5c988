// The registry calls as the platform documents them. Every key lives below the test's scratch
// key under HKEY_CURRENT_USER.
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "tests/support/system_test.h"

namespace {

// Closes the key it holds when it goes.
struct KeyHolder {
    HKEY key = nullptr;
    KeyHolder() = default;
    KeyHolder(const KeyHolder&) = delete;
    KeyHolder& operator=(const KeyHolder&) = delete;
    ~KeyHolder() {
        if (key) {
            RegCloseKey(key);
        }
    }
};

std::vector<BYTE> Bytes(const std::string& text) {
    return std::vector<BYTE>(text.begin(), text.end());
}

class RegistryTest : public SystemTest {
protected:
    void SetUp() override {
        SystemTest::SetUp();
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, ScratchKey().c_str(), 0, nullptr,
                                  REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &scratch_.key,
                                  nullptr),
                  ERROR_SUCCESS);
    }
    void TearDown() override {
        RegCloseKey(scratch_.key);
        scratch_.key = nullptr;
        SystemTest::TearDown();
    }

    HKEY Scratch() const { return scratch_.key; }

    // Creates a key (and the keys above it) below the scratch key.
    void MakeKey(const char* path, const char* keyClass = nullptr, DWORD options = 0) {
        std::string className = keyClass ? keyClass : "";
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(Scratch(), path, 0, keyClass ? &className[0] : nullptr, options,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS)
            << path;
        RegCloseKey(key);
    }

    void SetValue(HKEY key, const char* name, DWORD type, const std::vector<BYTE>& data) {
        ASSERT_EQ(RegSetValueExA(key, name, 0, type, data.empty() ? nullptr : data.data(),
                                 static_cast<DWORD>(data.size())),
                  ERROR_SUCCESS)
            << name;
    }

    // The type and bytes of a value, read with a buffer large enough.
    LONG ReadValue(HKEY key, const char* name, DWORD& type, std::vector<BYTE>& data) {
        BYTE buffer[256];
        DWORD size = sizeof buffer;
        LONG error = RegQueryValueExA(key, name, nullptr, &type, buffer, &size);
        data.assign(buffer, buffer + (error == ERROR_SUCCESS ? size : 0));
        return error;
    }

    // The subkey names of a key in the order RegEnumKeyA lists them.
    std::vector<std::string> SubkeyNames(HKEY key) {
        std::vector<std::string> names;
        char name[MAX_PATH + 1];
        LONG error = ERROR_SUCCESS;
        for (DWORD i = 0; (error = RegEnumKeyA(key, i, name, sizeof name)) == ERROR_SUCCESS; ++i) {
            names.push_back(name);
        }
        EXPECT_EQ(error, ERROR_NO_MORE_ITEMS);
        return names;
    }

private:
    KeyHolder scratch_;
};

TEST_F(RegistryTest, CreateKeyExMakesMissingKeysOnThePathAndReportsTheDisposition) {
    KeyHolder created;
    DWORD disposition = 0;
    ASSERT_EQ(RegCreateKeyExA(Scratch(), "One\\Two\\Three", 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &created.key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_CREATED_NEW_KEY));
    for (const char* path : {"One", "One\\Two", "One\\Two\\Three"}) {
        KeyHolder opened;
        EXPECT_EQ(RegOpenKeyExA(Scratch(), path, 0, KEY_READ, &opened.key), ERROR_SUCCESS) << path;
    }

    KeyHolder again;
    ASSERT_EQ(RegCreateKeyExA(Scratch(), "one\\TWO\\three", 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &again.key, &disposition),
              ERROR_SUCCESS);
    EXPECT_EQ(disposition, static_cast<DWORD>(REG_OPENED_EXISTING_KEY));

    KeyHolder withoutDisposition;
    EXPECT_EQ(RegCreateKeyExA(Scratch(), "One\\Four", 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &withoutDisposition.key, nullptr),
              ERROR_SUCCESS);
    KeyHolder one;
    ASSERT_EQ(RegOpenKeyExA(Scratch(), "One", 0, KEY_READ, &one.key), ERROR_SUCCESS);
    EXPECT_EQ(SubkeyNames(one.key), (std::vector<std::string>{"Four", "Two"}));
}

TEST_F(RegistryTest, CreateKeyExGivesANewKeyItsClass) {
    MakeKey("Classy", "FirstClass");

    KeyHolder classy;
    ASSERT_EQ(RegOpenKeyExA(Scratch(), "Classy", 0, KEY_READ, &classy.key), ERROR_SUCCESS);
    char keyClass[32] = {};
    DWORD classLength = sizeof keyClass;
    ASSERT_EQ(RegQueryInfoKeyA(classy.key, keyClass, &classLength, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_STREQ(keyClass, "FirstClass");
    EXPECT_EQ(classLength, 10u);

    char name[32] = {};
    DWORD nameLength = sizeof name;
    char listedClass[32] = {};
    DWORD listedClassLength = sizeof listedClass;
    ASSERT_EQ(RegEnumKeyExA(Scratch(), 0, name, &nameLength, nullptr, listedClass,
                            &listedClassLength, nullptr),
              ERROR_SUCCESS);
    EXPECT_STREQ(name, "Classy");
    EXPECT_EQ(nameLength, 6u);
    EXPECT_STREQ(listedClass, "FirstClass");
    EXPECT_EQ(listedClassLength, 10u);
}

TEST_F(RegistryTest, CreateKeyExWithAnEmptySubKeyGivesANewHandleToTheSameKey) {
    KeyHolder again;
    ASSERT_EQ(RegCreateKeyExA(Scratch(), "", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, &again.key, nullptr),
              ERROR_SUCCESS);
    EXPECT_NE(again.key, Scratch());
    SetValue(again.key, "ThroughSecondHandle", REG_BINARY, Bytes("x"));
    DWORD type = 0;
    std::vector<BYTE> data;
    EXPECT_EQ(ReadValue(Scratch(), "ThroughSecondHandle", type, data), ERROR_SUCCESS);
}

TEST_F(RegistryTest, CreateKeyExIsNotLimitedByTheAccessOfTheParentHandle) {
    KeyHolder reader;
    ASSERT_EQ(RegOpenKeyExA(Scratch(), "", 0, KEY_READ, &reader.key), ERROR_SUCCESS);
    KeyHolder child;
    EXPECT_EQ(RegCreateKeyExA(reader.key, "MadeThroughReader", 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &child.key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(SubkeyNames(Scratch()), std::vector<std::string>{"MadeThroughReader"});
}

TEST_F(RegistryTest, CreateKeyExRefusesAStableKeyBelowAVolatileOne) {
    KeyHolder volatileKey;
    ASSERT_EQ(RegCreateKeyExA(Scratch(), "Fleeting", 0, nullptr, REG_OPTION_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &volatileKey.key, nullptr),
              ERROR_SUCCESS);
    KeyHolder stable;
    EXPECT_EQ(RegCreateKeyExA(volatileKey.key, "Stable", 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &stable.key, nullptr),
              ERROR_CHILD_MUST_BE_VOLATILE);
    KeyHolder alsoVolatile;
    EXPECT_EQ(RegCreateKeyExA(volatileKey.key, "AlsoFleeting", 0, nullptr, REG_OPTION_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &alsoVolatile.key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(SubkeyNames(volatileKey.key), std::vector<std::string>{"AlsoFleeting"});
}

TEST_F(RegistryTest, CreateKeyExRefusesASubKeyBeginningWithABackslash) {
    KeyHolder key;
    EXPECT_EQ(RegCreateKeyExA(Scratch(), "\\Leading", 0, nullptr, REG_OPTION_NON_VOLATILE,
                              KEY_ALL_ACCESS, nullptr, &key.key, nullptr),
              ERROR_BAD_PATHNAME);
    EXPECT_TRUE(SubkeyNames(Scratch()).empty());
}

TEST_F(RegistryTest, OpenKeyIgnoresAccessAndOpensForEveryUse) {
    MakeKey("Plain\\Inner");
    KeyHolder plain;
    ASSERT_EQ(RegOpenKeyA(Scratch(), "Plain", &plain.key), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(plain.key, "Written", 0, REG_BINARY, Bytes("ab").data(), 2),
              ERROR_SUCCESS);
    DWORD type = 0;
    std::vector<BYTE> data;
    EXPECT_EQ(ReadValue(plain.key, "Written", type, data), ERROR_SUCCESS);
    EXPECT_EQ(SubkeyNames(plain.key), std::vector<std::string>{"Inner"});
    EXPECT_EQ(RegDeleteValueA(plain.key, "Written"), ERROR_SUCCESS);
}

TEST_F(RegistryTest, OpenKeyWithoutSubKeyReturnsTheHandlePassedIn) {
    HKEY same = nullptr;
    ASSERT_EQ(RegOpenKeyA(Scratch(), nullptr, &same), ERROR_SUCCESS);
    EXPECT_EQ(same, Scratch());
    same = nullptr;
    ASSERT_EQ(RegOpenKeyA(Scratch(), "", &same), ERROR_SUCCESS);
    EXPECT_EQ(same, Scratch());
    ASSERT_EQ(RegOpenKeyA(HKEY_CURRENT_USER, "", &same), ERROR_SUCCESS);
    EXPECT_EQ(same, HKEY_CURRENT_USER);
}

TEST_F(RegistryTest, OpenKeyExWithoutSubKeyGivesANewHandleUnlessTheKeyIsARoot) {
    HKEY other = nullptr;
    ASSERT_EQ(RegOpenKeyExA(Scratch(), "", 0, KEY_READ, &other), ERROR_SUCCESS);
    EXPECT_NE(other, Scratch());
    EXPECT_EQ(RegCloseKey(other), ERROR_SUCCESS);
    // The first handle outlives the second.
    SetValue(Scratch(), "StillOpen", REG_BINARY, Bytes("1"));

    HKEY root = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, nullptr, 0, KEY_READ, &root), ERROR_SUCCESS);
    EXPECT_EQ(root, HKEY_CURRENT_USER);
}

TEST_F(RegistryTest, OpenFindsKeysWithoutRegardToCaseAndReportsMissingOnes) {
    MakeKey("MixedCase\\Inner");
    const struct {
        const char* path;
        LONG expected;
    } cases[] = {
        {"MixedCase", ERROR_SUCCESS},
        {"MIXEDCASE\\inner", ERROR_SUCCESS},
        {"MixedCase\\Absent", ERROR_FILE_NOT_FOUND},
        {"Absent\\Inner", ERROR_FILE_NOT_FOUND},
    };
    for (const auto& c : cases) {
        KeyHolder plain;
        EXPECT_EQ(RegOpenKeyA(Scratch(), c.path, &plain.key), c.expected) << c.path;
        KeyHolder extended;
        EXPECT_EQ(RegOpenKeyExA(Scratch(), c.path, 0, KEY_READ, &extended.key), c.expected)
            << c.path;
    }
    // The name keeps the case it was made with.
    EXPECT_EQ(SubkeyNames(Scratch()), std::vector<std::string>{"MixedCase"});
}

TEST_F(RegistryTest, HandlesKeepTheAccessTheyWereOpenedWith) {
    MakeKey("Guarded\\Sub");
    KeyHolder guarded;
    ASSERT_EQ(RegOpenKeyExA(Scratch(), "Guarded", 0, KEY_ALL_ACCESS, &guarded.key), ERROR_SUCCESS);

    enum Operation { Query, Set, DeleteValue, EnumKey, EnumValue };
    const char* names[] = {"query", "set", "delete value", "enumerate keys", "enumerate values"};
    const struct {
        REGSAM access;
        Operation operation;
        LONG expected;
    } cases[] = {
        {KEY_READ, Query, ERROR_SUCCESS},
        {KEY_READ, EnumKey, ERROR_SUCCESS},
        {KEY_READ, EnumValue, ERROR_SUCCESS},
        {KEY_READ, Set, ERROR_ACCESS_DENIED},
        {KEY_READ, DeleteValue, ERROR_ACCESS_DENIED},
        {KEY_SET_VALUE, Set, ERROR_SUCCESS},
        {KEY_SET_VALUE, DeleteValue, ERROR_SUCCESS},
        {KEY_SET_VALUE, Query, ERROR_ACCESS_DENIED},
        {KEY_SET_VALUE, EnumKey, ERROR_ACCESS_DENIED},
        {KEY_SET_VALUE, EnumValue, ERROR_ACCESS_DENIED},
        {KEY_QUERY_VALUE, Query, ERROR_SUCCESS},
        {KEY_QUERY_VALUE, EnumValue, ERROR_SUCCESS},
        {KEY_QUERY_VALUE, EnumKey, ERROR_ACCESS_DENIED},
        {KEY_ENUMERATE_SUB_KEYS, EnumKey, ERROR_SUCCESS},
        {KEY_ENUMERATE_SUB_KEYS, Query, ERROR_ACCESS_DENIED},
        {KEY_WRITE, Set, ERROR_SUCCESS},
        {KEY_WRITE, Query, ERROR_ACCESS_DENIED},
        {GENERIC_READ, Query, ERROR_SUCCESS},
        {GENERIC_READ, Set, ERROR_ACCESS_DENIED},
    };
    for (const auto& c : cases) {
        SetValue(guarded.key, "Seed", REG_BINARY, Bytes("s"));
        KeyHolder limited;
        ASSERT_EQ(RegOpenKeyExA(Scratch(), "Guarded", 0, c.access, &limited.key), ERROR_SUCCESS);
        char name[MAX_PATH + 1];
        DWORD nameLength = sizeof name;
        LONG result = ERROR_SUCCESS;
        switch (c.operation) {
        case Query:
            result = RegQueryValueExA(limited.key, "Seed", nullptr, nullptr, nullptr, nullptr);
            break;
        case Set:
            result = RegSetValueExA(limited.key, "Other", 0, REG_BINARY, Bytes("o").data(), 1);
            break;
        case DeleteValue:
            result = RegDeleteValueA(limited.key, "Seed");
            break;
        case EnumKey:
            result = RegEnumKeyA(limited.key, 0, name, sizeof name);
            break;
        case EnumValue:
            result = RegEnumValueA(limited.key, 0, name, &nameLength, nullptr, nullptr, nullptr,
                                   nullptr);
            break;
        }
        EXPECT_EQ(result, c.expected)
            << "access 0x" << std::hex << c.access << ", " << names[c.operation];
    }

    // A handle from RegCreateKeyExA keeps its mask too.
    KeyHolder created;
    ASSERT_EQ(RegCreateKeyExA(Scratch(), "Guarded", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ,
                              nullptr, &created.key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(created.key, "Other", 0, REG_BINARY, Bytes("o").data(), 1),
              ERROR_ACCESS_DENIED);
    EXPECT_EQ(RegQueryValueExA(created.key, "Seed", nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
}

TEST_F(RegistryTest, CloseKeyClosesAHandleOnceAndAcceptsPredefinedRoots) {
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(Scratch(), "", 0, KEY_READ, &key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(nullptr), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegQueryValueExA(nullptr, "x", nullptr, nullptr, nullptr, nullptr),
              ERROR_INVALID_HANDLE);

    EXPECT_EQ(RegCloseKey(HKEY_CURRENT_USER), ERROR_SUCCESS);
    KeyHolder again;
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, ScratchKey().c_str(), 0, KEY_READ, &again.key),
              ERROR_SUCCESS);
}

TEST_F(RegistryTest, QueryValueExGivesTypeAndSizeAndRefusesAShortBuffer) {
    SetValue(Scratch(), "Blob", REG_BINARY, Bytes("0123456789"));

    DWORD type = 0;
    DWORD size = 0;
    ASSERT_EQ(RegQueryValueExA(Scratch(), "Blob", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(size, 10u);

    BYTE buffer[16] = {};
    size = 3;
    EXPECT_EQ(RegQueryValueExA(Scratch(), "Blob", nullptr, &type, buffer, &size), ERROR_MORE_DATA);
    EXPECT_EQ(size, 10u);

    for (DWORD capacity : {10u, 16u}) {
        std::memset(buffer, 0, sizeof buffer);
        size = capacity;
        ASSERT_EQ(RegQueryValueExA(Scratch(), "bLOB", nullptr, &type, buffer, &size),
                  ERROR_SUCCESS);
        EXPECT_EQ(size, 10u);
        EXPECT_EQ(std::string(buffer, buffer + size), "0123456789");
    }

    type = 0;
    EXPECT_EQ(RegQueryValueExA(Scratch(), "Blob", nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(RegQueryValueExA(Scratch(), "Missing", nullptr, &type, nullptr, &size),
              ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, DefaultValueIsNamedByANullOrEmptyName) {
    DWORD type = 0;
    std::vector<BYTE> data;
    EXPECT_EQ(ReadValue(Scratch(), "", type, data), ERROR_FILE_NOT_FOUND);

    const char fallback[] = "Fallback";
    ASSERT_EQ(RegSetValueExA(Scratch(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(fallback),
                             sizeof fallback),
              ERROR_SUCCESS);
    for (const char* name : {static_cast<const char*>(nullptr), ""}) {
        ASSERT_EQ(ReadValue(Scratch(), name, type, data), ERROR_SUCCESS);
        EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
        EXPECT_EQ(data, std::vector<BYTE>(fallback, fallback + sizeof fallback));
    }

    char name[8] = "junk";
    DWORD nameLength = sizeof name;
    ASSERT_EQ(RegEnumValueA(Scratch(), 0, name, &nameLength, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_STREQ(name, "");
    EXPECT_EQ(nameLength, 0u);
}

TEST_F(RegistryTest, SetValueExStoresTypeAndBytesAsGiven) {
    const struct {
        const char* name;
        DWORD type;
        std::string bytes;
    } cases[] = {
        {"Number", REG_DWORD, std::string("\x2a\x00\x00\x00", 4)},
        {"ShortNumber", REG_DWORD, "abc"},
        {"Empty", REG_BINARY, ""},
        {"Text", REG_SZ, std::string("text\0", 5)},
        {"Expandable", REG_EXPAND_SZ, std::string("%TEMP%\0", 7)},
        {"List", REG_MULTI_SZ, std::string("a\0bc\0\0", 6)},
        {"NoType", REG_NONE, "\x01\x02"},
    };
    for (const auto& c : cases) {
        SetValue(Scratch(), c.name, c.type, Bytes(c.bytes));
    }
    for (const auto& c : cases) {
        DWORD type = 0;
        std::vector<BYTE> data;
        ASSERT_EQ(ReadValue(Scratch(), c.name, type, data), ERROR_SUCCESS) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
        EXPECT_EQ(data, Bytes(c.bytes)) << c.name;
    }

    // Setting a value again replaces its type and data.
    SetValue(Scratch(), "number", REG_BINARY, Bytes("new"));
    DWORD type = 0;
    std::vector<BYTE> data;
    ASSERT_EQ(ReadValue(Scratch(), "Number", type, data), ERROR_SUCCESS);
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(data, Bytes("new"));
    DWORD values = 0;
    ASSERT_EQ(RegQueryInfoKeyA(Scratch(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               &values, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(values, static_cast<DWORD>(sizeof cases / sizeof cases[0]));

    // Data must be there when a size is given.
    EXPECT_NE(RegSetValueExA(Scratch(), "Nothing", 0, REG_BINARY, nullptr, 4), ERROR_SUCCESS);
    EXPECT_EQ(ReadValue(Scratch(), "Nothing", type, data), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, EnumKeyListsSubkeysSortedWithoutRegardToCaseThenNoMoreItems) {
    for (const char* name : {"beta", "Alpha", "gamma", "ALPHA2", "delta1", "0zero"}) {
        MakeKey(name);
    }
    EXPECT_EQ(SubkeyNames(Scratch()),
              (std::vector<std::string>{"0zero", "Alpha", "ALPHA2", "beta", "delta1", "gamma"}));
    char name[MAX_PATH + 1];
    EXPECT_EQ(RegEnumKeyA(Scratch(), 100, name, sizeof name), ERROR_NO_MORE_ITEMS);
}

TEST_F(RegistryTest, EnumKeyRefusesABufferWithoutRoomForTheTerminator) {
    MakeKey("Four", "Cls");
    char name[8];
    EXPECT_EQ(RegEnumKeyA(Scratch(), 0, name, 4), ERROR_MORE_DATA);
    ASSERT_EQ(RegEnumKeyA(Scratch(), 0, name, 5), ERROR_SUCCESS);
    EXPECT_STREQ(name, "Four");

    // RegEnumKeyExA copies nothing when the name does not fit.
    std::memset(name, 'Q', sizeof name);
    DWORD length = 4;
    EXPECT_EQ(RegEnumKeyExA(Scratch(), 0, name, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_MORE_DATA);
    EXPECT_EQ(std::string(name, sizeof name), std::string(sizeof name, 'Q'));
    length = 5;
    ASSERT_EQ(RegEnumKeyExA(Scratch(), 0, name, &length, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_STREQ(name, "Four");
    EXPECT_EQ(length, 4u);
}

TEST_F(RegistryTest, EnumValueListsEveryValueOnceWithNameTypeAndData) {
    const std::map<std::string, std::pair<DWORD, std::string>> expected = {
        {"First", {REG_DWORD, std::string("\x07\x00\x00\x00", 4)}},
        {"Second", {REG_SZ, std::string("xyz\0", 4)}},
        {"ThirdValue", {REG_BINARY, "\x01\x02\x03\x04\x05\x06"}},
    };
    for (const auto& [name, value] : expected) {
        SetValue(Scratch(), name.c_str(), value.first, Bytes(value.second));
    }

    std::map<std::string, std::pair<DWORD, std::string>> listed;
    DWORD index = 0;
    for (;; ++index) {
        char name[MAX_PATH + 1];
        DWORD nameLength = sizeof name;
        DWORD type = 0;
        BYTE data[64];
        DWORD size = sizeof data;
        LONG error =
            RegEnumValueA(Scratch(), index, name, &nameLength, nullptr, &type, data, &size);
        if (error != ERROR_SUCCESS) {
            EXPECT_EQ(error, ERROR_NO_MORE_ITEMS);
            break;
        }
        EXPECT_EQ(nameLength, std::strlen(name));
        EXPECT_EQ(listed.count(name), 0u) << "listed twice: " << name;
        listed[name] = {type, std::string(data, data + size)};
    }
    EXPECT_EQ(index, 3u);
    EXPECT_EQ(listed, expected);
}

// When the name or the data does not fit, the name's length stays as given, while the type
// and the size of the data are reported. What the buffers then hold is not part of it.
TEST_F(RegistryTest, EnumValueRefusesShortBuffersAndReportsTypeAndDataSize) {
    SetValue(Scratch(), "Named", REG_BINARY, Bytes("12345678"));
    const struct {
        DWORD nameLength;
        DWORD dataSize;
        bool withData;
        LONG result;
    } cases[] = {
        {5, 16, true, ERROR_MORE_DATA},  // no room for the name's terminator
        {16, 4, true, ERROR_MORE_DATA},  // data too short
        {5, 4, true, ERROR_MORE_DATA},   // both
        {5, 0, false, ERROR_MORE_DATA},  // name too short, data size asked for only
        {6, 16, true, ERROR_SUCCESS},    // exactly room for the name
        {16, 0, false, ERROR_SUCCESS},   // data size asked for only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "name " << c.nameLength << ", data " << c.dataSize);
        char name[16];
        BYTE data[16];
        std::memset(name, '#', sizeof name);
        std::memset(data, '#', sizeof data);
        DWORD nameLength = c.nameLength;
        DWORD size = c.dataSize;
        DWORD type = 99;
        EXPECT_EQ(RegEnumValueA(Scratch(), 0, name, &nameLength, nullptr, &type,
                                c.withData ? data : nullptr, &size),
                  c.result);
        EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
        EXPECT_EQ(size, 8u);
        if (c.result == ERROR_SUCCESS) {
            EXPECT_STREQ(name, "Named");
            EXPECT_EQ(nameLength, 5u);
        } else {
            EXPECT_EQ(nameLength, c.nameLength);
        }
    }
}

TEST_F(RegistryTest, QueryInfoKeyCountsSubkeysAndValuesWithTheirLongestSizes) {
    MakeKey("Sub");
    MakeKey("LongerSub");
    MakeKey("Sub\\NotCounted");
    SetValue(Scratch(), "v", REG_BINARY, Bytes("12"));
    SetValue(Scratch(), "LongValue", REG_BINARY, Bytes(std::string(20, 'x')));

    DWORD subKeys = 99, maxSubKey = 99, values = 99, maxValueName = 99, maxValue = 99;
    ASSERT_EQ(RegQueryInfoKeyA(Scratch(), nullptr, nullptr, nullptr, &subKeys, &maxSubKey, nullptr,
                               &values, &maxValueName, &maxValue, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 2u);
    EXPECT_EQ(maxSubKey, 9u);
    EXPECT_EQ(values, 2u);
    EXPECT_EQ(maxValueName, 9u);
    EXPECT_EQ(maxValue, 20u);

    KeyHolder empty;
    ASSERT_EQ(RegOpenKeyExA(Scratch(), "LongerSub", 0, KEY_READ, &empty.key), ERROR_SUCCESS);
    ASSERT_EQ(RegQueryInfoKeyA(empty.key, nullptr, nullptr, nullptr, &subKeys, &maxSubKey, nullptr,
                               &values, &maxValueName, &maxValue, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys + maxSubKey + values + maxValueName + maxValue, 0u);

    // The longest sizes follow the subkeys and values that are left.
    ASSERT_EQ(RegDeleteKeyA(Scratch(), "LongerSub"), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteValueA(Scratch(), "LongValue"), ERROR_SUCCESS);
    SetValue(Scratch(), "v", REG_BINARY, Bytes("1"));
    ASSERT_EQ(RegQueryInfoKeyA(Scratch(), nullptr, nullptr, nullptr, &subKeys, &maxSubKey, nullptr,
                               &values, &maxValueName, &maxValue, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(subKeys, 1u);
    EXPECT_EQ(maxSubKey, 3u);
    EXPECT_EQ(values, 1u);
    EXPECT_EQ(maxValueName, 1u);
    EXPECT_EQ(maxValue, 1u);
}

TEST_F(RegistryTest, QueryInfoKeyRefusesAShortClassBuffer) {
    MakeKey("Classy", "Category");
    KeyHolder classy;
    ASSERT_EQ(RegOpenKeyExA(Scratch(), "Classy", 0, KEY_READ, &classy.key), ERROR_SUCCESS);
    char keyClass[16] = {};
    DWORD length = 4;
    EXPECT_EQ(RegQueryInfoKeyA(classy.key, keyClass, &length, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr, nullptr),
              ERROR_MORE_DATA);
    length = 9;
    ASSERT_EQ(RegQueryInfoKeyA(classy.key, keyClass, &length, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_STREQ(keyClass, "Category");
    EXPECT_EQ(length, 8u);
    // A class buffer needs its length.
    EXPECT_EQ(RegQueryInfoKeyA(classy.key, keyClass, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr, nullptr),
              ERROR_INVALID_PARAMETER);
}

TEST_F(RegistryTest, DeleteKeyRemovesOnlyAKeyWithoutSubkeys) {
    MakeKey("Parent\\Child");
    EXPECT_EQ(RegDeleteKeyA(Scratch(), "Parent"), ERROR_ACCESS_DENIED);
    EXPECT_EQ(SubkeyNames(Scratch()), std::vector<std::string>{"Parent"});

    EXPECT_EQ(RegDeleteKeyA(Scratch(), "parent\\CHILD"), ERROR_SUCCESS);
    KeyHolder child;
    EXPECT_EQ(RegOpenKeyExA(Scratch(), "Parent\\Child", 0, KEY_READ, &child.key),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteKeyA(Scratch(), "Parent"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(Scratch(), "Parent"), ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(SubkeyNames(Scratch()).empty());
}

TEST_F(RegistryTest, DeleteKeyIsNotLimitedByTheAccessOfTheHandle) {
    MakeKey("Leaf");
    KeyHolder reader;
    ASSERT_EQ(RegOpenKeyExA(Scratch(), "", 0, KEY_READ, &reader.key), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyA(reader.key, "Leaf"), ERROR_SUCCESS);
    EXPECT_TRUE(SubkeyNames(Scratch()).empty());
}

TEST_F(RegistryTest, DeleteValueRemovesAValueFoundWithoutRegardToCase) {
    SetValue(Scratch(), "Gone", REG_BINARY, Bytes("g"));
    SetValue(Scratch(), "Kept", REG_BINARY, Bytes("k"));
    EXPECT_EQ(RegDeleteValueA(Scratch(), "GONE"), ERROR_SUCCESS);
    DWORD type = 0;
    std::vector<BYTE> data;
    EXPECT_EQ(ReadValue(Scratch(), "Gone", type, data), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(ReadValue(Scratch(), "Kept", type, data), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteValueA(Scratch(), "Gone"), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, HandleOfADeletedKeyAnswersKeyDeletedAndStillCloses) {
    MakeKey("Doomed");
    HKEY doomed = nullptr;
    ASSERT_EQ(RegOpenKeyExA(Scratch(), "Doomed", 0, KEY_ALL_ACCESS, &doomed), ERROR_SUCCESS);
    ASSERT_EQ(RegDeleteKeyA(Scratch(), "Doomed"), ERROR_SUCCESS);

    char name[MAX_PATH + 1];
    DWORD nameLength = sizeof name;
    DWORD count = 0;
    KeyHolder child;
    EXPECT_EQ(RegQueryValueExA(doomed, "x", nullptr, nullptr, nullptr, nullptr), ERROR_KEY_DELETED);
    EXPECT_EQ(RegSetValueExA(doomed, "x", 0, REG_BINARY, Bytes("x").data(), 1), ERROR_KEY_DELETED);
    EXPECT_EQ(RegDeleteValueA(doomed, "x"), ERROR_KEY_DELETED);
    EXPECT_EQ(RegEnumKeyA(doomed, 0, name, sizeof name), ERROR_KEY_DELETED);
    EXPECT_EQ(RegEnumValueA(doomed, 0, name, &nameLength, nullptr, nullptr, nullptr, nullptr),
              ERROR_KEY_DELETED);
    EXPECT_EQ(RegQueryInfoKeyA(doomed, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr),
              ERROR_KEY_DELETED);
    EXPECT_EQ(RegCreateKeyExA(doomed, "Child", 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                              nullptr, &child.key, nullptr),
              ERROR_KEY_DELETED);
    EXPECT_EQ(RegOpenKeyExA(doomed, "Child", 0, KEY_READ, &child.key), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCloseKey(doomed), ERROR_SUCCESS);
}

// The platform's limits on names. Wine takes key names of up to 256 characters and refuses
// longer ones through its text conversion, with another code than the platform's; the host's
// exact limits and codes are checked with the host's own tests.
TEST_F(RegistryTest, NamesPastThePlatformsLimitsAreRefusedAndMakeNothing) {
    const std::string longest(255, 'k');
    const std::string tooLong(300, 'k');
    MakeKey(longest.c_str());
    KeyHolder key;
    EXPECT_EQ(RegOpenKeyExA(Scratch(), longest.c_str(), 0, KEY_READ, &key.key), ERROR_SUCCESS);
    char name[MAX_PATH + 1];
    ASSERT_EQ(RegEnumKeyA(Scratch(), 0, name, sizeof name), ERROR_SUCCESS);
    EXPECT_EQ(name, longest);

    KeyHolder refused;
    const std::string below = "Parent\\" + tooLong;
    for (const std::string& path : {tooLong, below}) {
        EXPECT_NE(RegCreateKeyExA(Scratch(), path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &refused.key, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(refused.key, nullptr);
        EXPECT_NE(RegOpenKeyExA(Scratch(), path.c_str(), 0, KEY_READ, &refused.key),
                  ERROR_SUCCESS);
        EXPECT_NE(RegDeleteKeyA(Scratch(), path.c_str()), ERROR_SUCCESS);
    }
    EXPECT_EQ(SubkeyNames(Scratch()), std::vector<std::string>{longest});

    const std::string longestValue(16383, 'v');
    const std::string tooLongValue(16384, 'v');
    SetValue(Scratch(), longestValue.c_str(), REG_BINARY, Bytes("1"));
    DWORD type = 0;
    std::vector<BYTE> data;
    EXPECT_EQ(ReadValue(Scratch(), longestValue.c_str(), type, data), ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(Scratch(), tooLongValue.c_str(), 0, REG_BINARY, Bytes("1").data(), 1),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(ReadValue(Scratch(), tooLongValue.c_str(), type, data), ERROR_FILE_NOT_FOUND);
    DWORD values = 0;
    ASSERT_EQ(RegQueryInfoKeyA(Scratch(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               &values, nullptr, nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(values, 1u);
}

} // namespace
