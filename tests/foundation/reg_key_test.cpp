#include "foundation/reg_key.h"

#include <string>
#include <vector>

#include "tests/support/registry_probe.h"
#include "tests/support/system_test.h"

namespace {

// A class id and the text form the platform gives it.
const CLSID kSomeClass = {
    0x12345678, 0x9ABC, 0xDEF0, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
const char kSomeClassText[] = "{12345678-9ABC-DEF0-0123-456789ABCDEF}";

class RegKeyTest : public SystemTest {
protected:
    void SetUp() override {
        SystemTest::SetUp();
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, ScratchKey().c_str(), 0, nullptr,
                                  REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &scratch_,
                                  nullptr),
                  ERROR_SUCCESS);
    }
    void TearDown() override {
        RegCloseKey(scratch_);
        SystemTest::TearDown();
    }

    // Stores a value with the platform's call, bypassing the code under test.
    void Put(const char* name, DWORD type, const std::vector<BYTE>& data) {
        ASSERT_EQ(
            RegSetValueExA(scratch_, name, 0, type, data.data(), static_cast<DWORD>(data.size())),
            ERROR_SUCCESS);
    }
    void PutText(const char* name, const std::string& text) {
        Put(name, REG_SZ, std::vector<BYTE>(text.begin(), text.end()));
    }
    // Reads a value back with the platform's call: its type and data.
    std::vector<BYTE> Get(const char* name, DWORD* type) {
        BYTE data[512];
        DWORD size = sizeof data;
        EXPECT_EQ(RegQueryValueExA(scratch_, name, nullptr, type, data, &size), ERROR_SUCCESS);
        return std::vector<BYTE>(data, data + (size <= sizeof data ? size : 0));
    }
    // A text value read through the holder, or a mark when it could not be read.
    static std::string Text(CRegKey& key, const char* name) {
        char text[64];
        return key.ReadString(name, text, sizeof text, "") ? text : "<unread>";
    }
    bool KeyExists(const std::string& path) { return ::KeyExists(HKEY_CURRENT_USER, path); }

    HKEY scratch_ = nullptr;
};

TEST_F(RegKeyTest, OpenWithoutParentOnFreshHolderFails) {
    CRegKey key;
    EXPECT_EQ(key.Open("Software", KEY_READ, nullptr, 0), 0);
    EXPECT_EQ(key.Open("Software", KEY_READ, nullptr, 1), 0);
    EXPECT_EQ(key.GetHandle(), nullptr);
}

TEST_F(RegKeyTest, OpenStepsDownFromTheHeldKey) {
    CRegKey key;
    ASSERT_EQ(key.Open((ScratchKey() + "\\CLSID\\" + kSomeClassText).c_str(), 0x2001f,
                       HKEY_CURRENT_USER, 1),
              1);
    HKEY first = key.GetHandle();
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(key.Open("InprocServer32", 0x2001f, nullptr, 1), 1);
    EXPECT_NE(key.GetHandle(), nullptr);
    ASSERT_EQ(key.WriteString("ThreadingModel", "Apartment"), 1);
    key.Close();
    EXPECT_EQ(key.GetHandle(), nullptr);

    // The subkey lies below the first key, and the value went into the subkey.
    std::string sub = ScratchKey() + "\\CLSID\\" + kSomeClassText + "\\InprocServer32";
    ASSERT_TRUE(KeyExists(sub));
    CRegKey check;
    ASSERT_EQ(check.Open(sub.c_str(), KEY_READ, HKEY_CURRENT_USER, 0), 1);
    EXPECT_EQ(Text(check, "ThreadingModel"), "Apartment");
}

TEST_F(RegKeyTest, PlainOpenDoesNotCreateAndFailureKeepsTheHeldKey) {
    CRegKey key;
    ASSERT_EQ(key.Open(ScratchKey().c_str(), KEY_READ, HKEY_CURRENT_USER, 0), 1);
    HKEY held = key.GetHandle();
    EXPECT_EQ(key.Open("Missing", KEY_READ, nullptr, 0), 0);
    EXPECT_FALSE(KeyExists(ScratchKey() + "\\Missing"));
    EXPECT_EQ(key.GetHandle(), held);
    // The held key is still open and usable.
    PutText("Name", "kept");
    EXPECT_EQ(Text(key, "Name"), "kept");
}

// The plain open of an empty path gives back the same handle; the holder must keep it open.
TEST_F(RegKeyTest, OpenOfEmptyPathHoldsAHandleOfItsOwn) {
    CRegKey key;
    ASSERT_EQ(key.Open(ScratchKey().c_str(), KEY_READ, HKEY_CURRENT_USER, 0), 1);
    ASSERT_EQ(key.Open("", KEY_READ, nullptr, 0), 1);
    PutText("Name", "still open");
    EXPECT_EQ(Text(key, "Name"), "still open");

    // A caller's key lent as the parent stays the caller's when the holder goes.
    {
        CRegKey borrower;
        ASSERT_EQ(borrower.Open("", KEY_READ, scratch_, 0), 1);
        EXPECT_NE(borrower.GetHandle(), scratch_);
        EXPECT_EQ(Text(borrower, "Name"), "still open");
    }
    PutText("Name", "caller's key still open");
}

TEST_F(RegKeyTest, ReadString) {
    PutText("Terminated", std::string("abc") + '\0');
    PutText("Bare", "abcd");
    PutText("Empty", "");
    PutText("Long", std::string(40, 'x') + '\0');
    PutText("Exact", "12345678");
    struct Case {
        const char* name;
        DWORD size;
        const char* defaultText;
        int result;
        const char* text;
    } cases[] = {
        {"Terminated", 16, "dflt", 1, "abc"},
        {"Bare", 16, "dflt", 1, "abcd"}, // stored without terminator: one is added
        {"Empty", 16, "dflt", 1, ""},
        {"Missing", 16, "dflt", 0, "dflt"},
        {"Long", 16, "dflt", 0, "dflt"},     // does not fit the buffer
        {"Exact", 8, "dflt", 0, "dflt"},     // fits only without its terminator
        {"Missing", 4, "default", 0, "def"}, // the default is cut to the buffer
        {"Missing", 16, nullptr, 0, ""},
    };
    CRegKey key;
    ASSERT_EQ(key.Open(ScratchKey().c_str(), KEY_READ, HKEY_CURRENT_USER, 0), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " into " + std::to_string(c.size));
        char buffer[17];
        std::fill(buffer, buffer + sizeof buffer, '#');
        EXPECT_EQ(key.ReadString(c.name, buffer, c.size, c.defaultText), c.result);
        EXPECT_STREQ(buffer, c.text);
        EXPECT_EQ(buffer[c.size], '#') << "written past the buffer";
    }
}

TEST_F(RegKeyTest, ReadNumber) {
    Put("Four", REG_DWORD, {0x78, 0x56, 0x34, 0x12});
    Put("Negative", REG_DWORD, {0x00, 0x00, 0x00, 0x80});
    Put("Eight", REG_BINARY, {1, 0, 0, 0, 0, 0, 0, 0});
    Put("Two", REG_BINARY, {0x34, 0x12});
    Put("Zero", REG_BINARY, {});
    PutText("Text", std::string("ab") + '\0'); // the type is not checked
    struct Case {
        const char* name;
        LONG number;
    } cases[] = {
        {"Four", 0x12345678}, {"Negative", static_cast<LONG>(0x80000000)},
        {"Eight", -7},        {"Missing", -7},
        {"Two", 0x1234},      {"Zero", 0},
        {"Text", 0x00006261},
    };
    CRegKey key;
    ASSERT_EQ(key.Open(ScratchKey().c_str(), KEY_READ, HKEY_CURRENT_USER, 0), 1);
    for (const Case& c : cases) {
        EXPECT_EQ(key.ReadNumber(c.name, -7), c.number) << c.name;
    }
}

TEST_F(RegKeyTest, WritersStoreTheirTypes) {
    CRegKey key;
    ASSERT_EQ(key.Open(ScratchKey().c_str(), 0x2001f, HKEY_CURRENT_USER, 1), 1);
    ASSERT_EQ(key.WriteNumber("Number", static_cast<LONG>(0xFEDCBA98)), 1);
    ASSERT_EQ(key.WriteString("Text", "hello"), 1);
    const BYTE blob[] = {9, 0, 8, 0, 7};
    ASSERT_EQ(key.WriteBinary("Blob", blob, sizeof blob), 1);

    DWORD type = 0;
    EXPECT_EQ(Get("Number", &type), (std::vector<BYTE>{0x98, 0xBA, 0xDC, 0xFE}));
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(Get("Text", &type), (std::vector<BYTE>{'h', 'e', 'l', 'l', 'o', 0}));
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(Get("Blob", &type), std::vector<BYTE>(blob, blob + sizeof blob));
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(key.ReadNumber("Number", 0), static_cast<LONG>(0xFEDCBA98));
}

TEST_F(RegKeyTest, HolderWithoutKeyFailsEveryValueOperation) {
    CRegKey key;
    char text[8];
    EXPECT_EQ(key.ReadString("Text", text, sizeof text, "dflt"), 0);
    EXPECT_STREQ(text, "dflt");
    EXPECT_EQ(key.ReadNumber("Number", 42), 42);
    EXPECT_EQ(key.WriteString("Text", "x"), 0);
    EXPECT_EQ(key.WriteNumber("Number", 1), 0);
    EXPECT_EQ(key.WriteBinary("Blob", text, 2), 0);
    CLSID id;
    EXPECT_EQ(key.ReadClassId(&id), 0);
    EXPECT_EQ(key.WriteClassId(kSomeClass), 0);
}

TEST_F(RegKeyTest, ClassIdRoundTripsThroughItsTextForm) {
    CRegKey key;
    ASSERT_EQ(key.Open(ScratchKey().c_str(), 0x2001f, HKEY_CURRENT_USER, 1), 1);
    ASSERT_EQ(key.WriteClassId(kSomeClass), 1);
    DWORD type = 0;
    std::vector<BYTE> stored = Get("CLSID", &type);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(std::string(stored.begin(), stored.end()), std::string(kSomeClassText) + '\0');

    CLSID read = {};
    ASSERT_EQ(key.ReadClassId(&read), 1);
    EXPECT_TRUE(IsEqualGUID(read, kSomeClass));
}

TEST_F(RegKeyTest, ReadClassIdRefusesWhatIsNotAClassId) {
    CRegKey key;
    ASSERT_EQ(key.Open(ScratchKey().c_str(), KEY_READ, HKEY_CURRENT_USER, 0), 1);
    const CLSID untouched = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    const std::string texts[] = {
        "", // missing value
        "not a class id",
        std::string(kSomeClassText) + std::string(30, ' '), // longer than the 50-byte buffer
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        if (!text.empty()) {
            PutText("CLSID", text + '\0');
        }
        CLSID id = untouched;
        EXPECT_EQ(key.ReadClassId(&id), 0);
        EXPECT_TRUE(IsEqualGUID(id, untouched));
    }
}

} // namespace
