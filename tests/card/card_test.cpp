// The card as a client holds it: made by its class factory, called by slot, its children walked,
// stored, reloaded and cloned below the test's scratch key. Needs no hardware.
#include "card/card.h"

#include <string>
#include <vector>

#include "foundation/com_ptr.h"
#include "include/tzrapi.h"
#include "tests/support/factory_object.h"
#include "tests/support/registry_probe.h"
#include "tests/support/slot_call.h"
#include "tests/support/system_test.h"

namespace {

// The ids are kept as text because the tests write them as "CLSID" values and compare saved values
// with them character for character, so the braces and upper-case digits matter.
const char kMonitorId[] = "{73F5C9C0-E0B3-11D0-A228-08001708F6A5}";
const char kFlatPanelId[] = "{FDD0C4A0-10DD-11D2-9F6A-EBE03471AF11}";
const char kTvOutId[] = "{73F5C9C1-E0B3-11D0-A228-08001708F6A5}";
const char kVideoInId[] = "{73F5C9C2-E0B3-11D0-A228-08001708F6A5}";

class CardTest : public SystemTest {
protected:
    static CComPtr<IDisplayNode> MakeCard() {
        return FactoryObject<IDisplayNode>(CLSID_Card, IID_IDisplayNode);
    }
    // EXPECT rather than ASSERT, since an ASSERT cannot leave a function that returns a value. A
    // failed query is recorded, and the pointer is returned all the same.
    static CComPtr<IDisplayPersist> Persist(IDisplayNode* card) {
        CComPtr<IDisplayPersist> persist;
        EXPECT_EQ(card->QueryInterface(IID_IDisplayPersist, persist.ReceiveVoid()), S_OK);
        return persist;
    }
    // Walks the children in the card's own order and stops at the first answer other than S_OK. A
    // card without children answers E_UNEXPECTED at once, which gives an empty list.
    static std::vector<CLSID> ChildClasses(IDisplayNode* card) {
        std::vector<CLSID> classes;
        // Zero asks for the first child. The card sets it to 1, so the same variable must be
        // passed through the whole walk.
        DWORD started = 0;
        CComPtr<IDisplayDevice> child;
        while (card->EnumChildren(child.Receive(), &started) == S_OK) {
            // Cleared each round, so a GetClassID that writes nothing yields a null id and not the
            // previous child's.
            CLSID id{};
            child->GetClassID(&id);
            classes.push_back(id);
        }
        return classes;
    }
    // Key() is the card's own key below the scratch key, and Key("Device0") is its subkey
    // "Card\Device0".
    std::string Key(const std::string& below = "") const {
        return ScratchKey() + "\\Card" + (below.empty() ? "" : "\\" + below);
    }
};

TEST_F(CardTest, AnswersByItsSlots) {
    CComPtr<IDisplayNode> card = MakeCard();
    ASSERT_TRUE(card);
    CLSID id{};
    // Slots 0 to 2 belong to IUnknown, so 3 is the first method after them. Calling by number pins
    // the order of the methods, which a call by name would not notice.
    EXPECT_EQ(CallSlot(card.Get(), 3, &id), S_OK);
    EXPECT_TRUE(IsEqualCLSID(id, CLSID_Card));
    EXPECT_EQ(CallSlot(card.Get(), 7, DWORD{1}, DWORD{2}), E_NOTIMPL);
    // A value other than 0 shows both outcomes: the refused call for 13 leaves the 3 alone, while
    // the call for 17 overwrites it with 0.
    DWORD_PTR value = 3;
    EXPECT_EQ(CallSlot(card.Get(), 10, DWORD{13}, &value), E_UNEXPECTED);
    EXPECT_EQ(value, 3u);
    EXPECT_EQ(CallSlot(card.Get(), 10, DWORD{17}, &value), S_OK);
    EXPECT_EQ(value, 0u); // nothing read yet

    CComPtr<IDisplayDevice> device;
    EXPECT_EQ(card->QueryInterface(IID_IDisplayDevice, device.ReceiveVoid()), E_NOINTERFACE);
    EXPECT_FALSE(device);
}

TEST_F(CardTest, EnumChildrenRestartsWithANullChild) {
    CComPtr<IDisplayNode> card = MakeCard();
    ASSERT_TRUE(card);
    DWORD started = 0;
    CComPtr<IDisplayDevice> child;
    // Even a walk that finds nothing sets the flag to 1. The call with a null child then puts it
    // back to 0, ready for a new walk.
    EXPECT_EQ(card->EnumChildren(child.Receive(), &started), E_UNEXPECTED); // no children
    EXPECT_EQ(started, 1u);
    EXPECT_EQ(card->EnumChildren(nullptr, &started), S_OK);
    EXPECT_EQ(started, 0u);
}

TEST_F(CardTest, LoadSaveAndCloneCarryTheDevices) {
    // Device2 has no class id and Device3 carries the card's own, so neither becomes a child.
    // Devices 0, 1, 4 and 5 do, which shows that an unusable key does not end the load.
    WriteText(HKEY_CURRENT_USER, Key("Device0"), "CLSID", kFlatPanelId);
    WriteText(HKEY_CURRENT_USER, Key("Device1"), "CLSID", kMonitorId);
    WriteText(HKEY_CURRENT_USER, Key("Device2"), "Description", "no class id");
    WriteText(HKEY_CURRENT_USER, Key("Device3"), "CLSID", "{9D8078C1-E19A-11D0-A228-08001708F6A5}");
    WriteText(HKEY_CURRENT_USER, Key("Device4"), "CLSID", kTvOutId);
    WriteText(HKEY_CURRENT_USER, Key("Device5"), "CLSID", kVideoInId);
    CComPtr<IDisplayNode> card = MakeCard();
    ASSERT_TRUE(card);
    CComPtr<IDisplayPersist> persist = Persist(card.Get());
    ASSERT_EQ(persist->Load(Key().c_str(), HKEY_CURRENT_USER), S_OK);
    std::vector<CLSID> classes = ChildClasses(card.Get());
    ASSERT_EQ(classes.size(), 4u);
    EXPECT_TRUE(IsEqualCLSID(classes[0], CLSID_FlatPanelDevice));
    EXPECT_TRUE(IsEqualCLSID(classes[1], CLSID_MonitorDevice));
    EXPECT_TRUE(IsEqualCLSID(classes[2], CLSID_TvOutDevice));
    EXPECT_TRUE(IsEqualCLSID(classes[3], CLSID_VideoInDevice));
    LPSTR stored = nullptr;
    persist->GetPath(&stored);
    EXPECT_EQ(std::string(stored), Key());

    // Saving numbers the children afresh without gaps: those loaded from Device0, 1, 4 and 5 go to
    // Device0 to Device3, so no Device4 may appear.
    ASSERT_EQ(persist->Save(Key("Saved").c_str(), HKEY_CURRENT_USER), S_OK);
    std::string text;
    EXPECT_TRUE(ReadText(HKEY_CURRENT_USER, Key("Saved"), "Description", &text));
    EXPECT_EQ(text, "TZR");
    EXPECT_TRUE(ReadText(HKEY_CURRENT_USER, Key("Saved"), "CLSID", &text));
    EXPECT_EQ(text, "{9D8078C1-E19A-11D0-A228-08001708F6A5}");
    EXPECT_TRUE(ReadText(HKEY_CURRENT_USER, Key("Saved\\Device0"), "Description", &text));
    EXPECT_EQ(text, "Monitor"); // the flat panel's description
    EXPECT_TRUE(ReadText(HKEY_CURRENT_USER, Key("Saved\\Device1"), "CLSID", &text));
    EXPECT_EQ(text, kMonitorId);
    EXPECT_TRUE(ReadText(HKEY_CURRENT_USER, Key("Saved\\Device2"), "CLSID", &text));
    EXPECT_EQ(text, kTvOutId);
    EXPECT_TRUE(ReadText(HKEY_CURRENT_USER, Key("Saved\\Device3"), "Description", &text));
    EXPECT_EQ(text, "Video In");
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, Key("Saved\\Device4")));

    // A fresh card reads the saved key, so the children counted can only come from what Save
    // wrote.
    CComPtr<IDisplayNode> reloaded = MakeCard();
    ASSERT_EQ(Persist(reloaded.Get())->Load(Key("Saved").c_str(), HKEY_CURRENT_USER), S_OK);
    EXPECT_EQ(ChildClasses(reloaded.Get()).size(), 4u);

    CComPtr<IDisplayNode> clone;
    ASSERT_EQ(card->Clone(clone.Receive()), S_OK);
    classes = ChildClasses(clone.Get());
    ASSERT_EQ(classes.size(), 4u);
    EXPECT_TRUE(IsEqualCLSID(classes[2], CLSID_TvOutDevice));
    EXPECT_TRUE(IsEqualCLSID(classes[3], CLSID_VideoInDevice));
    // The clone takes over the children but not the path its source was loaded from.
    Persist(clone.Get())->GetPath(&stored);
    EXPECT_STREQ(stored, "");
    // The copies are children of their own.
    DWORD started = 0;
    CComPtr<IDisplayDevice> original, copy;
    card->EnumChildren(original.Receive(), &started);
    // The first call left the flag at 1. Without the reset, the clone's walk would not start at
    // its first child, and the two pointers would not be counterparts.
    started = 0;
    clone->EnumChildren(copy.Receive(), &started);
    EXPECT_NE(original.Get(), copy.Get());
}

TEST_F(CardTest, LoadAndSaveRefuseAPathThatCannotBeStored) {
    CComPtr<IDisplayNode> card = MakeCard();
    ASSERT_TRUE(card);
    CComPtr<IDisplayPersist> persist = Persist(card.Get());
    // Key() adds a backslash before the filler, so the path has 261 characters whatever the
    // scratch key's length: with a Key() of 40, that is 40 + 1 + 220. Key() itself must not exceed
    // 260, or the unsigned subtraction wraps.
    const std::string tooLong = Key(std::string(260 - Key().size(), 'p'));
    EXPECT_EQ(persist->Load(nullptr, HKEY_CURRENT_USER), E_UNEXPECTED);
    EXPECT_EQ(persist->Save(nullptr, HKEY_CURRENT_USER), E_UNEXPECTED);
    EXPECT_EQ(persist->Save(tooLong.c_str(), HKEY_CURRENT_USER), E_UNEXPECTED);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, tooLong));
    // With its terminating null, a path of 259 characters fills 260 bytes, and it is still
    // accepted.
    const std::string longest = tooLong.substr(0, 259);
    EXPECT_EQ(persist->Save(longest.c_str(), HKEY_CURRENT_USER), S_OK);
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, longest));
    // A null root: nothing is written and no children are found.
    EXPECT_EQ(persist->Save(Key("Rootless").c_str(), nullptr), S_OK);
    EXPECT_EQ(persist->Load(Key().c_str(), nullptr), S_OK);
    EXPECT_TRUE(ChildClasses(card.Get()).empty());
}

} // namespace
