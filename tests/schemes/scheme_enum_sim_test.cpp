// The scheme enumeration over the current user's schemes key of a simulated machine: the
// "System Scheme" first, then each stored scheme loaded, and the cursor that owns the list.
#include <string>
#include <vector>

#include "sim/machine_builder.h"
#include "tests/schemes/scheme_support.h"
#include "tests/support/system_test.h"

namespace {

const std::string kSchemes = "HKEY_CURRENT_USER\\Software\\Zorvane\\ZVAPI\\Schemes";
constexpr char kSchemeClassText[] = "{9D8078C3-E19A-11D0-A228-08001708F6A5}";

class SchemeEnumSimTest : public SystemTest {
protected:
    // A machine whose only display has no driver, with these stored schemes.
    static void Machine(const std::vector<std::string>& stored) {
        sim::MachineBuilder builder;
        builder.WindowsNt(5, 0).DriverlessDisplay();
        for (const std::string& name : stored) {
            builder.String(kSchemes + "\\" + name, "CLSID", kSchemeClassText);
        }
        builder.Install();
    }

    struct Yielded {
        std::string name;
        std::string path;
        bool operator==(const Yielded&) const = default;
    };
    // Walks until the end; each scheme's name and stored path.
    static std::vector<Yielded> Walk(ULONG_PTR& cursor) {
        std::vector<Yielded> seen;
        for (;;) {
            CComPtr<ISchemeNode> scheme;
            HRESULT result = ZVEnumSchemes(scheme.Receive(), &cursor);
            if (result != S_OK) {
                EXPECT_EQ(result, E_UNEXPECTED);
                EXPECT_FALSE(scheme);
                return seen;
            }
            seen.push_back({NameOf(scheme.Get()), PathOf(PersistOf(scheme).Get())});
        }
    }
    static std::string Stored(const std::string& name) {
        return "Software\\Zorvane\\ZVAPI\\Schemes\\" + name;
    }
};

TEST_F(SchemeEnumSimTest, TheSystemSchemeComesFirstThenEveryStoredSchemeLoaded) {
    Machine({"Work", "Home"});
    ULONG_PTR cursor = 0;
    EXPECT_EQ(Walk(cursor),
              (std::vector<Yielded>{
                  {"System Scheme", ""}, {"Home", Stored("Home")}, {"Work", Stored("Work")}}));
    // After the end the cursor holds no list: further calls and the close call find nothing.
    CComPtr<ISchemeNode> after;
    EXPECT_EQ(ZVEnumSchemes(after.Receive(), &cursor), E_UNEXPECTED);
    EXPECT_FALSE(after);
    EXPECT_EQ(ZVEnumSchemes(nullptr, &cursor), S_OK);
}

TEST_F(SchemeEnumSimTest, WithoutStoredSchemesTheWalkEndsAfterTheSystemScheme) {
    Machine({});
    ULONG_PTR cursor = 0;
    EXPECT_EQ(Walk(cursor), (std::vector<Yielded>{{"System Scheme", ""}}));
}

TEST_F(SchemeEnumSimTest, TheStoredListIsTheOneTakenWhenTheWalkReachedIt) {
    Machine({"Alpha", "Beta"});
    ULONG_PTR cursor = 0;
    CComPtr<ISchemeNode> scheme;
    ASSERT_EQ(ZVEnumSchemes(scheme.Receive(), &cursor), S_OK);
    EXPECT_EQ(cursor, 2u);
    // A close call right after the "System Scheme" has nothing to release.
    EXPECT_EQ(ZVEnumSchemes(nullptr, &cursor), S_OK);
    EXPECT_EQ(cursor, 2u);

    ASSERT_EQ(ZVEnumSchemes(scheme.Receive(), &cursor), S_OK);
    EXPECT_EQ(NameOf(scheme.Get()), "Alpha");
    ASSERT_EQ(RegDeleteKeyA(HKEY_CURRENT_USER, Stored("Beta").c_str()), ERROR_SUCCESS);
    HKEY added = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, Stored("Gamma").c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &added, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(added);

    // Beta is still yielded, with its name and without cards, as its key is gone.
    ASSERT_EQ(ZVEnumSchemes(scheme.Receive(), &cursor), S_OK);
    EXPECT_EQ(NameOf(scheme.Get()), "Beta");
    EXPECT_EQ(CardCount(scheme.Get()), 0);
    EXPECT_EQ(ZVEnumSchemes(scheme.Receive(), &cursor), E_UNEXPECTED);
}

TEST_F(SchemeEnumSimTest, ACloseCallReleasesTheListOfAWalkLeftEarly) {
    Machine({"One", "Two", "Three"});
    for (int taken = 0; taken <= 4; ++taken) {
        ULONG_PTR cursor = 0;
        for (int i = 0; i < taken; ++i) {
            CComPtr<ISchemeNode> scheme;
            ZVEnumSchemes(scheme.Receive(), &cursor);
        }
        // The list is freed once (the sanitizer build reports a leak or a double free).
        EXPECT_EQ(ZVEnumSchemes(nullptr, &cursor), S_OK);
        EXPECT_EQ(ZVEnumSchemes(nullptr, &cursor), S_OK);
    }
    EXPECT_EQ(ZVEnumSchemes(nullptr, nullptr), S_OK);
    CComPtr<ISchemeNode> scheme;
    EXPECT_EQ(ZVEnumSchemes(scheme.Receive(), nullptr), E_UNEXPECTED);
}

TEST_F(SchemeEnumSimTest, AStoredNameLongerThanTheNameFieldStillNamesItsKey) {
    const std::string name = "A scheme whose name is long";
    Machine({name});
    ULONG_PTR cursor = 2;
    CComPtr<ISchemeNode> scheme;
    ASSERT_EQ(ZVEnumSchemes(scheme.Receive(), &cursor), S_OK);
    EXPECT_EQ(NameOf(scheme.Get()), name.substr(0, 19));
    EXPECT_EQ(PathOf(PersistOf(scheme).Get()), Stored(name));
    ZVEnumSchemes(nullptr, &cursor);
}

TEST_F(SchemeEnumSimTest, TheSystemSchemeOfADisplayWithoutTheFamilyDriverHasNoCards) {
    for (int platformClass : {1000, 1002, 2001, 2002}) {
        sim::MachineBuilder().PlatformClass(platformClass).ForeignDisplay().Install();
        for (DWORD flags : {0u, 1u}) {
            CComPtr<ISchemeNode> scheme;
            EXPECT_EQ(flags == 0 ? ZVGetSystemScheme(scheme.Receive())
                                 : ZVGetSystemDeviceScheme(scheme.Receive(), flags),
                      S_OK);
            ASSERT_TRUE(scheme);
            EXPECT_EQ(NameOf(scheme.Get()), "System Scheme");
            EXPECT_EQ(CardCount(scheme.Get()), 0) << platformClass;
            EXPECT_EQ(PersistOf(scheme)->ReadHardware(0), E_UNEXPECTED);
        }
    }
}

} // namespace
