// The component runtime's basics as the platform documents them: interface ids, per-thread
// initialisation, task memory, class-id text and length-prefixed strings.
#include <cstring>
#include <string>
#include <thread>

#include "tests/support/system_test.h"

namespace {

class ComTest : public SystemTest {};

const CLSID kSample = {
    0x9D8078C1, 0xE19A, 0x11D0, {0xA2, 0x28, 0x08, 0x00, 0x17, 0x08, 0xF6, 0xA5}};

std::string Narrow(const OLECHAR* text) {
    std::string narrow;
    for (; *text != 0; ++text) {
        narrow += static_cast<char>(*text);
    }
    return narrow;
}

std::string TextOf(REFCLSID id) {
    LPOLESTR text = nullptr;
    EXPECT_EQ(StringFromCLSID(id, &text), S_OK);
    std::string narrow = text != nullptr ? Narrow(text) : std::string();
    CoTaskMemFree(text);
    return narrow;
}

TEST_F(ComTest, InterfaceIdsAreThePlatformsOwn) {
    EXPECT_EQ(TextOf(IID_IUnknown), "{00000000-0000-0000-C000-000000000046}");
    EXPECT_EQ(TextOf(IID_IClassFactory), "{00000001-0000-0000-C000-000000000046}");
}

TEST_F(ComTest, InitializationIsCountedPerThreadAndMustBeBalanced) {
    // A thread of the test's own: the main thread may hold an initialisation already (the
    // loaded module takes one at process attach).
    std::thread([] {
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
        // Another thread has its own count.
        HRESULT other = E_FAIL;
        std::thread([&other] {
            other = CoInitialize(nullptr);
            if (SUCCEEDED(other)) {
                CoUninitialize();
            }
        }).join();
        EXPECT_EQ(other, S_OK);
        // One uninitialisation leaves the other initialisation standing.
        CoUninitialize();
        EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
        CoUninitialize();
        CoUninitialize();
        // Balanced: the next one initialises afresh.
        EXPECT_EQ(CoInitialize(nullptr), S_OK);
        CoUninitialize();
    }).join();
}

TEST_F(ComTest, TaskMemoryIsUsableAndFreeable) {
    void* none = CoTaskMemAlloc(0);
    EXPECT_NE(none, nullptr); // a zero-length block is still a valid block
    CoTaskMemFree(none);
    auto* block = static_cast<unsigned char*>(CoTaskMemAlloc(256));
    ASSERT_NE(block, nullptr);
    std::memset(block, 0xA5, 256);
    EXPECT_EQ(block[255], 0xA5);
    CoTaskMemFree(block);
    CoTaskMemFree(nullptr);
}

TEST_F(ComTest, StringFromClsidGivesUpperCaseBracedTextThatParsesBack) {
    LPOLESTR text = nullptr;
    ASSERT_EQ(StringFromCLSID(kSample, &text), S_OK);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(Narrow(text), "{9D8078C1-E19A-11D0-A228-08001708F6A5}");
    EXPECT_EQ(Narrow(text).size(), 38u);
    CLSID back{};
    EXPECT_EQ(CLSIDFromString(text, &back), S_OK);
    EXPECT_TRUE(IsEqualGUID(back, kSample));
    CoTaskMemFree(text);
}

TEST_F(ComTest, ClsidFromStringTakesLowerCaseHexDigits) {
    CLSID id{};
    EXPECT_EQ(CLSIDFromString(OLESTR("{9d8078c1-e19a-11d0-a228-08001708f6a5}"), &id), S_OK);
    EXPECT_TRUE(IsEqualGUID(id, kSample));
}

TEST_F(ComTest, ClsidFromStringRefusesMalformedText) {
    LPCOLESTR malformed[] = {
        OLESTR("9D8078C1-E19A-11D0-A228-08001708F6A5"),    // no braces
        OLESTR("{9D8078C1-E19A-11D0-A228-08001708F6A}"),   // one digit short
        OLESTR("{9D8078C1-E19A-11D0-A228-08001708F6A5}x"), // text after the closing brace
        OLESTR("{9D8078C1-E19A-11D0-A228-08001708F6AG}"),  // not a hex digit
        OLESTR("{9D8078C1E-19A-11D0-A228-08001708F6A5}"),  // dash out of place
        OLESTR("{9D8078C1-E19A-11D0-A22808001708F6A5}"),   // dash missing
        OLESTR(""),
    };
    for (LPCOLESTR text : malformed) {
        CLSID id{};
        EXPECT_EQ(CLSIDFromString(text, &id), CO_E_CLASSSTRING) << Narrow(text);
    }
}

TEST_F(ComTest, ClsidFromStringOfNullIsTheNullId) {
    CLSID id = kSample;
    EXPECT_EQ(CLSIDFromString(nullptr, &id), S_OK);
    EXPECT_TRUE(IsEqualGUID(id, CLSID{}));
}

TEST_F(ComTest, SysAllocStringCopiesTextBehindALengthPrefix) {
    BSTR text = SysAllocString(OLESTR("Falstone"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 8u);
    EXPECT_EQ(Narrow(text), "Falstone");
    EXPECT_EQ(text[8], 0);
    // The 32-bit word before the text counts its bytes, terminator not included.
    DWORD prefix = 0;
    std::memcpy(&prefix, reinterpret_cast<const char*>(text) - sizeof prefix, sizeof prefix);
    EXPECT_EQ(prefix, 8 * sizeof(OLECHAR));
    SysFreeString(text);

    BSTR empty = SysAllocString(OLESTR(""));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(SysStringLen(empty), 0u);
    SysFreeString(empty);

    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    SysFreeString(nullptr);
}

} // namespace
