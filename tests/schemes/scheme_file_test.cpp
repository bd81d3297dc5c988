// Stored objects made from their keys, and scheme files that point at them, below the test's
// scratch key; also under Wine.
#include <cstring>
#include <string>

#include "objects/object_count.h"
#include "tests/schemes/scheme_support.h"
#include "tests/support/system_test.h"

namespace {

constexpr char kSchemeClassText[] = "{9D8078C3-E19A-11D0-A228-08001708F6A5}";
constexpr char kFlatPanelClassText[] = "{FDD0C4A0-10DD-11D2-9F6A-EBE03471AF11}";

// The classes a stored key may name, with their primary interfaces.
struct StoredClass {
    const char* classText;
    const CLSID* classId;
    const IID* primary;
};
const StoredClass kStoredClasses[] = {
    {kSchemeClassText, &CLSID_Scheme, &IID_IDisplayNode},
    {"{9D8078C1-E19A-11D0-A228-08001708F6A5}", &CLSID_Card, &IID_IDisplayNode},
    {"{73F5C9C0-E0B3-11D0-A228-08001708F6A5}", &CLSID_MonitorDevice, &IID_IMonitorDevice},
    {"{73F5C9C1-E0B3-11D0-A228-08001708F6A5}", &CLSID_TvOutDevice, &IID_ITvOutDevice},
    {"{73F5C9C2-E0B3-11D0-A228-08001708F6A5}", &CLSID_VideoInDevice, &IID_IVideoInDevice},
};

class SchemeFileTest : public SystemTest {
protected:
    // A key below the scratch key with a "CLSID" text value (none for a null text).
    std::string StoreObject(const std::string& leaf, const char* classText) {
        const std::string path = ScratchKey() + "\\" + leaf;
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        if (classText != nullptr) {
            RegSetValueExA(key, "CLSID", 0, REG_SZ, reinterpret_cast<const BYTE*>(classText),
                           static_cast<DWORD>(std::strlen(classText) + 1));
        }
        RegCloseKey(key);
        return path;
    }
    std::string SchemeFile(const std::string& name, const std::string& keyPath) {
        return WriteScratchFile(name, "[LOCATION]\r\nKEY=" + keyPath + "\r\n");
    }
};

TEST_F(SchemeFileTest, AStoredSchemeIsMadeAndLoadedFromItsKey) {
    const std::string path = StoreObject("Home", kSchemeClassText);
    CComPtr<IDisplayPersist> object;
    CLSID classId{};
    ASSERT_EQ(ZVGeneratePersistObjectFromPath(path.c_str(), object.Receive(), &classId), S_OK);
    EXPECT_TRUE(IsEqualCLSID(classId, CLSID_Scheme));
    EXPECT_EQ(PathOf(object.Get()), path);
    CComPtr<ISchemeNode> scheme;
    ASSERT_EQ(object->QueryInterface(IID_IDisplayNode, scheme.ReceiveVoid()), S_OK);
    EXPECT_EQ(NameOf(scheme.Get()), "Home");

    CComPtr<IDisplayPersist> second;
    EXPECT_EQ(ZVGeneratePersistObjectFromPath(path.c_str(), second.Receive(), nullptr), S_OK);
}

TEST_F(SchemeFileTest, CardsAndTheCreatableDevicesAreMadeFromTheirKeysToo) {
    for (const StoredClass& c : kStoredClasses) {
        const std::string path = StoreObject(c.classText, c.classText);
        CComPtr<IDisplayPersist> object;
        CLSID classId{};
        ASSERT_EQ(ZVGeneratePersistObjectFromPath(path.c_str(), object.Receive(), &classId), S_OK)
            << c.classText;
        EXPECT_TRUE(IsEqualCLSID(classId, *c.classId));
        EXPECT_EQ(PathOf(object.Get()), path);
        CComPtr<IUnknown> primary;
        EXPECT_EQ(object->QueryInterface(*c.primary, primary.ReceiveVoid()), S_OK) << c.classText;
    }
}

TEST_F(SchemeFileTest, OutPointersAreLeftAloneUntilAClassIdIsRead) {
    const std::string noClassId = StoreObject("Bare", nullptr);
    const std::string notAnId = StoreObject("Garbled", "{not a class id}");
    const std::string missing = ScratchKey() + "\\Missing";
    for (const std::string& path : {noClassId, notAnId, missing, std::string()}) {
        IDisplayPersist* object = reinterpret_cast<IDisplayPersist*>(1);
        CLSID classId;
        std::memset(&classId, 0x5A, sizeof classId);
        CLSID untouched = classId;
        EXPECT_EQ(ZVGeneratePersistObjectFromPath(path.c_str(), &object, &classId), E_UNEXPECTED)
            << path;
        EXPECT_EQ(object, reinterpret_cast<IDisplayPersist*>(1)) << path;
        EXPECT_EQ(std::memcmp(&classId, &untouched, sizeof classId), 0) << path;
    }
    IDisplayPersist* object = nullptr;
    EXPECT_EQ(ZVGeneratePersistObjectFromPath(nullptr, &object, nullptr), E_UNEXPECTED);
    EXPECT_EQ(ZVGeneratePersistObjectFromPath(noClassId.c_str(), nullptr, nullptr), E_UNEXPECTED);
}

// A key path of 260 characters, one more than an object's stored path holds: the registry keeps
// it and its class id reads, but every Load refuses the path. The object made for it is
// released again. (The platform's ANSI registry calls take no path much longer than this.)
TEST_F(SchemeFileTest, AnObjectWhoseLoadFailsIsReleased) {
    for (const StoredClass& c : kStoredClasses) {
        SCOPED_TRACE(c.classText);
        const std::string padding(260 - ScratchKey().size() - 2 - std::strlen(c.classText), 'd');
        const std::string path = StoreObject(padding + "\\" + c.classText, c.classText);
        ASSERT_EQ(path.size(), 260u);
        const LONG objects = g_objectCount;
        IDisplayPersist* object = reinterpret_cast<IDisplayPersist*>(1);
        CLSID classId{};
        EXPECT_EQ(ZVGeneratePersistObjectFromPath(path.c_str(), &object, &classId), E_UNEXPECTED);
        EXPECT_EQ(object, nullptr);
        EXPECT_TRUE(IsEqualCLSID(classId, *c.classId));
        EXPECT_EQ(g_objectCount, objects) << "no object is left";
    }
}

TEST_F(SchemeFileTest, AClassOutsideTheTableStillReportsItsClassId) {
    const std::string panel = StoreObject("Panel", kFlatPanelClassText);
    IDisplayPersist* object = reinterpret_cast<IDisplayPersist*>(1);
    CLSID classId{};
    EXPECT_EQ(ZVGeneratePersistObjectFromPath(panel.c_str(), &object, &classId), E_UNEXPECTED);
    EXPECT_EQ(object, nullptr);
    EXPECT_TRUE(IsEqualCLSID(classId, CLSID_FlatPanelDevice));
}

TEST_F(SchemeFileTest, ASchemeFileAppliesTheObjectItsKeyNames) {
    const std::string home = StoreObject("Home", kSchemeClassText);
    EXPECT_EQ(ZVApplyZvsFile(SchemeFile("home.zvs", home).c_str()), S_OK);
    // The file name is taken as it stands, never as a format.
    EXPECT_EQ(ZVApplyZvsFile(SchemeFile("100%s%n%x.zvs", home).c_str()), S_OK);

    const std::string panel = StoreObject("Panel", kFlatPanelClassText);
    EXPECT_EQ(ZVApplyZvsFile(SchemeFile("panel.zvs", panel).c_str()), E_UNEXPECTED);
    // No file, or no "KEY": the empty key path names HKEY_CURRENT_USER, which is no object.
    EXPECT_EQ(ZVApplyZvsFile((ScratchDir() + "missing.zvs").c_str()), E_UNEXPECTED);
    EXPECT_EQ(ZVApplyZvsFile(WriteScratchFile("other.zvs", "[OTHER]\r\nKEY=x\r\n").c_str()),
              E_UNEXPECTED);
    EXPECT_EQ(ZVApplyZvsFile(nullptr), E_UNEXPECTED);
}

TEST_F(SchemeFileTest, AKeyTooLongForAKeyPathIsRefusedRatherThanCut) {
    // Cut to 259 characters, this key would name the stored scheme.
    const std::string leaf(259 - ScratchKey().size() - 1, 'k');
    const std::string stored = StoreObject(leaf, kSchemeClassText);
    ASSERT_EQ(stored.size(), 259u);
    EXPECT_EQ(ZVApplyZvsFile(SchemeFile("fits.zvs", stored).c_str()), S_OK);
    EXPECT_EQ(ZVApplyZvsFile(SchemeFile("long.zvs", stored + "k").c_str()), E_UNEXPECTED);
}

} // namespace
