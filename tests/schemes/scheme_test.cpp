// The scheme object through its slots: its name, where it loads from and saves to, its stored
// keys and their deletion, and its walks over an empty card list. Nothing here needs a card, so
// it also runs under Wine, below the test's scratch key.
#include <cstring>
#include <string>

#include "tests/schemes/scheme_support.h"
#include "tests/support/registry_probe.h"
#include "tests/support/system_test.h"

namespace {

constexpr char kSchemeClassText[] = "{9D8078C3-E19A-11D0-A228-08001708F6A5}";

class SchemeTest : public SystemTest {
protected:
    void Create(const std::string& path) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS)
            << path;
        RegCloseKey(key);
    }
    static bool Exists(const std::string& path) { return KeyExists(HKEY_CURRENT_USER, path); }
};

TEST_F(SchemeTest, NamesFitTheTwentyByteFieldAndAreRefusedOnlyWhenTheyCannotNameAKey) {
    struct Case {
        const char* given;
        HRESULT result;
        const char* name; // what GetName gives afterwards
    };
    const std::string longest(259, 'n');
    const std::string tooLong(260, 'n');
    const Case cases[] = {
        {"Work", S_OK, "Work"},
        {"Nineteen characters", S_OK, "Nineteen characters"},
        {"Twenty-five characters ok", S_OK, "Twenty-five charact"},
        {longest.c_str(), S_OK, "nnnnnnnnnnnnnnnnnnn"},
        {"", S_OK, ""},
        {"Work\\Home", E_UNEXPECTED, "Before"},
        {tooLong.c_str(), E_UNEXPECTED, "Before"},
        {nullptr, E_UNEXPECTED, "Before"},
    };
    for (const Case& c : cases) {
        CComPtr<ISchemeNode> scheme = NewScheme();
        ASSERT_EQ(scheme->SetName("Before"), S_OK);
        EXPECT_EQ(scheme->SetName(c.given), c.result) << (c.given ? c.given : "(null)");
        // GetName writes the name and its terminator, never more than the 20-byte field.
        char buffer[32];
        std::memset(buffer, 0x5A, sizeof buffer);
        ASSERT_EQ(scheme->GetName(buffer, 0), S_OK);
        EXPECT_STREQ(buffer, c.name);
        for (size_t i = std::strlen(c.name) + 1; i < sizeof buffer; ++i) {
            ASSERT_EQ(buffer[i], 0x5A) << "byte " << i << " written for " << c.name;
        }
    }
    EXPECT_EQ(NewScheme()->GetName(nullptr, 0), E_UNEXPECTED);
}

TEST_F(SchemeTest, LoadTakesTheNameFromThePathAndRemembersThePath) {
    const std::string home = ScratchKey() + "\\Home";
    Create(home);
    CComPtr<ISchemeNode> scheme = NewScheme();
    CComPtr<IDisplayPersist> persist = PersistOf(scheme);
    ASSERT_EQ(scheme->SetName("Work"), S_OK);

    EXPECT_EQ(persist->Load(home.c_str(), HKEY_CURRENT_USER), S_OK);
    EXPECT_EQ(NameOf(scheme.Get()), "Home");
    EXPECT_EQ(PathOf(persist.Get()), home);
    EXPECT_EQ(CardCount(scheme.Get()), 0);

    // A path without a backslash is the whole name; root 0 stands for HKEY_CURRENT_USER.
    EXPECT_EQ(persist->Load("NoSuchSchemeKey", nullptr), E_UNEXPECTED);
    EXPECT_EQ(NameOf(scheme.Get()), "NoSuchSchemeKey");
    EXPECT_EQ(PathOf(persist.Get()), "NoSuchSchemeKey");
}

TEST_F(SchemeTest, AnUnnamedSchemeNeedsAPathAndAPathMustFitTheStoredPath) {
    CComPtr<ISchemeNode> scheme = NewScheme();
    CComPtr<IDisplayPersist> persist = PersistOf(scheme);
    EXPECT_EQ(persist->Load(nullptr, nullptr), E_UNEXPECTED);
    EXPECT_EQ(persist->Save(nullptr, nullptr), E_UNEXPECTED);
    EXPECT_EQ(PathOf(persist.Get()), "");

    const std::string tooLong = ScratchKey() + "\\" + std::string(260, 'x');
    EXPECT_EQ(persist->Load(tooLong.c_str(), HKEY_CURRENT_USER), E_UNEXPECTED);
    EXPECT_EQ(persist->Save(tooLong.c_str(), HKEY_CURRENT_USER), E_UNEXPECTED);
    EXPECT_EQ(NameOf(scheme.Get()), "");
    EXPECT_EQ(PathOf(persist.Get()), "");
}

TEST_F(SchemeTest, SaveWritesTheSchemeKeyAndKeepsAnUnnamedSchemeUnnamed) {
    const std::string path = ScratchKey() + "\\Saved";
    CComPtr<ISchemeNode> scheme = NewScheme();
    CComPtr<IDisplayPersist> persist = PersistOf(scheme);
    EXPECT_EQ(persist->Save(path.c_str(), nullptr), S_OK);
    EXPECT_EQ(NameOf(scheme.Get()), "");
    EXPECT_EQ(PathOf(persist.Get()), path);
    std::string value;
    EXPECT_TRUE(ReadText(HKEY_CURRENT_USER, path, "CLSID", &value));
    EXPECT_EQ(value, kSchemeClassText);
    EXPECT_TRUE(ReadText(HKEY_CURRENT_USER, path, "Description", &value));
    EXPECT_EQ(value, "Scheme");

    // A named scheme takes the leaf as its name, also one longer than GetName can show; a load
    // from the same path finds the whole name again.
    const std::string longLeaf = ScratchKey() + "\\A scheme with a long name";
    ASSERT_EQ(scheme->SetName("Other"), S_OK);
    EXPECT_EQ(persist->Save(longLeaf.c_str(), HKEY_CURRENT_USER), S_OK);
    EXPECT_EQ(NameOf(scheme.Get()), "A scheme with a lon");
    EXPECT_EQ(PathOf(persist.Get()), longLeaf);
    EXPECT_TRUE(Exists(longLeaf));
}

TEST_F(SchemeTest, DeleteStoredRemovesTheKeyTreeBelowTheCurrentUser) {
    const std::string doomed = ScratchKey() + "\\Doomed";
    Create(doomed + "\\CARD0\\Device0");
    Create(doomed + "\\Desktop");
    Create(ScratchKey() + "\\Kept");
    CComPtr<ISchemeNode> scheme = NewScheme();
    ASSERT_EQ(scheme->SetName("Doomed"), S_OK);

    EXPECT_EQ(scheme->DeleteStored(doomed.c_str()), S_OK);
    EXPECT_FALSE(Exists(doomed));
    EXPECT_TRUE(Exists(ScratchKey() + "\\Kept"));
    EXPECT_EQ(NameOf(scheme.Get()), "Doomed");

    // A leaf that is gone already is no failure; a parent that does not open is.
    EXPECT_EQ(scheme->DeleteStored(doomed.c_str()), S_OK);
    EXPECT_EQ(scheme->DeleteStored((ScratchKey() + "\\Missing\\Leaf").c_str()), E_UNEXPECTED);
    // Without a backslash there is no parent key: nothing is deleted, not even a top-level key
    // of that name.
    EXPECT_EQ(scheme->DeleteStored("Software"), E_UNEXPECTED);
    EXPECT_TRUE(Exists("Software"));
    EXPECT_EQ(scheme->DeleteStored(nullptr), E_UNEXPECTED);
    EXPECT_TRUE(Exists(ScratchKey() + "\\Kept"));
}

TEST_F(SchemeTest, WalksOfAnEmptySchemeEndAtOnce) {
    CComPtr<ISchemeNode> scheme = NewScheme();
    DWORD cursor = 7;
    EXPECT_EQ(scheme->EnumChildren(nullptr, &cursor), S_OK);
    EXPECT_EQ(cursor, 7u);
    cursor = 0;
    IDisplayNode* card = reinterpret_cast<IDisplayNode*>(1);
    EXPECT_EQ(scheme->EnumChildren(&card, &cursor), E_UNEXPECTED);
    EXPECT_EQ(card, nullptr);
    EXPECT_EQ(cursor, 1u);
    EXPECT_EQ(scheme->EnumChildren(&card, &cursor), E_UNEXPECTED);
    EXPECT_EQ(scheme->EnumChildren(&card, nullptr), E_UNEXPECTED);

    const std::string path = ScratchKey() + "\\Source";
    Create(path);
    ASSERT_EQ(PersistOf(scheme)->Load(path.c_str(), HKEY_CURRENT_USER), S_OK);
    CComPtr<ISchemeNode> copy;
    ASSERT_EQ(scheme->Clone(copy.Receive()), S_OK);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.Get(), scheme.Get());
    EXPECT_EQ(NameOf(copy.Get()), "Source");
    EXPECT_EQ(PathOf(PersistOf(copy).Get()), "");
    EXPECT_EQ(CardCount(copy.Get()), 0);
    EXPECT_EQ(scheme->Clone(nullptr), E_UNEXPECTED);
}

TEST_F(SchemeTest, AnswersItsTwoInterfacesOnly) {
    CComPtr<ISchemeNode> scheme = NewScheme();
    void* answer = nullptr;
    ASSERT_EQ(scheme->QueryInterface(IID_IDisplayNode, &answer), S_OK);
    EXPECT_EQ(answer, static_cast<void*>(scheme.Get()));
    static_cast<IUnknown*>(answer)->Release();
    CComPtr<IDisplayPersist> persist = PersistOf(scheme);
    ASSERT_EQ(persist->QueryInterface(IID_IUnknown, &answer), S_OK);
    EXPECT_EQ(answer, static_cast<void*>(scheme.Get()));
    static_cast<IUnknown*>(answer)->Release();
    answer = reinterpret_cast<void*>(1);
    EXPECT_EQ(persist->QueryInterface(IID_IDisplayDevice, &answer), E_NOINTERFACE);
    EXPECT_EQ(answer, nullptr);
}

} // namespace
