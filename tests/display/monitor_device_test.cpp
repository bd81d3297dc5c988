// The monitor as a client reaches it through its class factory, with no family driver behind it
// (under Wine only what the platform offers): the slot order of its three tables, the stored
// values through Load, Save and Clone, and the capability gates of an object that was only made.
#include <string>
#include <utility>
#include <vector>

#include "foundation/com_ptr.h"
#include "include/tzrapi.h"
#include "include/zvinterfaces.h"
#include "tests/support/registry_probe.h"
#include "tests/support/slot_call.h"
#include "tests/support/system_test.h"

namespace {

class MonitorDeviceTest : public SystemTest {
protected:
    // A monitor made by the module's class factory, as the given interface.
    template <class T> static void Create(REFIID interfaceId, CComPtr<T>& object) {
        CComPtr<IClassFactory> factory;
        ASSERT_EQ(DllGetClassObject(CLSID_MonitorDevice, IID_IClassFactory, factory.ReceiveVoid()),
                  S_OK);
        ASSERT_EQ(factory->CreateInstance(nullptr, interfaceId, object.ReceiveVoid()), S_OK);
    }

    static bool ReadNumber(const std::string& path, const char* name, DWORD* number) {
        return ::ReadNumber(HKEY_CURRENT_USER, path, name, number);
    }
    void WriteNumber(const char* name, DWORD number) const {
        ASSERT_TRUE(::WriteNumber(HKEY_CURRENT_USER, ScratchKey(), name, number));
    }
};

// The ten numbers in Load and Save order, with distinct values.
struct NumberCase {
    const char* name;
    DWORD stored;
};
const NumberCase kStored[] = {
    {"ColourDepth", 32},  {"ResolutionX", 1280}, {"ResolutionY", 1024}, {"RefreshRate", 85},
    {"RefreshFlags", 2},  {"Gamma", 120},        {"ScreenPosX", 7},     {"ScreenPosY", 0xFFFFFFFD},
    {"ScreenSizeX", 110}, {"ScreenSizeY", 90},
};

TEST_F(MonitorDeviceTest, TablesAnswerByRawSlotNumber) {
    CComPtr<IDisplayDevice> primary;
    Create(IID_IDisplayDevice, primary);
    CLSID classId{};
    EXPECT_EQ(CallSlot(primary.Get(), 3, &classId), S_OK); // GetClassID
    EXPECT_TRUE(IsEqualCLSID(classId, CLSID_MonitorDevice));
    EXPECT_EQ(CallSlot(primary.Get(), 6, DWORD{1}, DWORD{2}), E_NOTIMPL); // DeviceReserved

    CComPtr<IMonitorDevice> monitor;
    ASSERT_EQ(primary->QueryInterface(IID_IMonitorDevice, monitor.ReceiveVoid()), S_OK);
    EXPECT_EQ(CallSlot(monitor.Get(), 5, LONG{24}, BOOL{FALSE}), S_OK); // SetColourDepth
    LONG depth = 0;
    EXPECT_EQ(CallSlot(monitor.Get(), 4, &depth), S_OK); // GetColourDepth
    EXPECT_EQ(depth, 24);
    EXPECT_EQ(CallSlot(monitor.Get(), 8, LONG{800}, LONG{600}, BOOL{FALSE}), S_OK);
    LONG width = 0, height = 0;
    EXPECT_EQ(CallSlot(monitor.Get(), 10, &width, &height), E_NOTIMPL); // GetDirectDrawMode
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    EXPECT_EQ(CallSlot(monitor.Get(), 14, LONG{72}, BOOL{FALSE}), S_OK); // SetRefreshRate
    LONG rate = 0;
    BYTE kind = 9;
    EXPECT_EQ(CallSlot(monitor.Get(), 13, &rate, &kind), S_OK); // GetRefreshRate
    EXPECT_EQ(rate, 72);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(CallSlot(monitor.Get(), 17, LONG{5}, BOOL{FALSE}), S_OK); // SetGamma, apply 0
    // The first gated slot and the last one of the table, closed on a new object.
    DWORD mask = 0;
    EXPECT_EQ(CallSlot(monitor.Get(), 20, DWORD{0}, DWORD{0}), E_UNEXPECTED); // Reserved1
    EXPECT_EQ(CallSlot(monitor.Get(), 38, BOOL{FALSE}, &mask), E_UNEXPECTED); // TestResizes
    // IDisplayPersist: Verify at 3 and GetPath at 8.
    CComPtr<IDisplayPersist> persist;
    ASSERT_EQ(primary->QueryInterface(IID_IDisplayPersist, persist.ReceiveVoid()), S_OK);
    DWORD reason = 7;
    EXPECT_EQ(CallSlot(persist.Get(), 3, DWORD{0}, &reason), S_OK);
    EXPECT_EQ(reason, 0u);
    LPSTR path = nullptr;
    EXPECT_EQ(CallSlot(persist.Get(), 8, &path), S_OK);
    ASSERT_NE(path, nullptr);
    EXPECT_STREQ(path, "");
}

TEST_F(MonitorDeviceTest, SaveWritesClassDescriptionAndTenNumbers) {
    CComPtr<IDisplayPersist> persist;
    Create(IID_IDisplayPersist, persist);
    for (const NumberCase& number : kStored) {
        WriteNumber(number.name, number.stored);
    }
    ASSERT_EQ(persist->Load(ScratchKey().c_str(), HKEY_CURRENT_USER), S_OK);
    const std::string copy = ScratchKey() + "\\Copy";
    ASSERT_EQ(persist->Save(copy.c_str(), HKEY_CURRENT_USER), S_OK);
    std::string text;
    EXPECT_TRUE(ReadText(HKEY_CURRENT_USER, copy, "CLSID", &text));
    EXPECT_EQ(text, "{73F5C9C0-E0B3-11D0-A228-08001708F6A5}");
    EXPECT_TRUE(ReadText(HKEY_CURRENT_USER, copy, "Description", &text));
    EXPECT_EQ(text, "Monitor");
    for (const NumberCase& number : kStored) {
        DWORD saved = 0;
        EXPECT_TRUE(ReadNumber(copy, number.name, &saved)) << number.name;
        EXPECT_EQ(saved, number.stored) << number.name;
    }
    LPSTR path = nullptr;
    persist->GetPath(&path);
    EXPECT_EQ(std::string(path), copy);
}

TEST_F(MonitorDeviceTest, LoadTakesTheLowByteOfRefreshFlagsAndRefusesAMissingKey) {
    CComPtr<IMonitorDevice> monitor;
    Create(IID_IMonitorDevice, monitor);
    CComPtr<IDisplayPersist> persist;
    ASSERT_EQ(monitor->QueryInterface(IID_IDisplayPersist, persist.ReceiveVoid()), S_OK);
    WriteNumber("RefreshFlags", 0x1FE);
    WriteNumber("RefreshRate", 60);
    ASSERT_EQ(persist->Load(ScratchKey().c_str(), HKEY_CURRENT_USER), S_OK);
    LONG rate = 0;
    BYTE kind = 0;
    monitor->GetRefreshRate(&rate, &kind);
    EXPECT_EQ(rate, 60);
    EXPECT_EQ(kind, 0xFE);
    // A key that is not there: E_UNEXPECTED and the values as they were.
    const std::string missing = ScratchKey() + "\\Missing";
    EXPECT_EQ(persist->Load(missing.c_str(), HKEY_CURRENT_USER), E_UNEXPECTED);
    monitor->GetRefreshRate(&rate, &kind);
    EXPECT_EQ(rate, 60);
    EXPECT_EQ(kind, 0xFE);
    // A path longer than the stored-path field is refused, not cut.
    const std::string tooLong = ScratchKey() + "\\" + std::string(300, 'k');
    EXPECT_EQ(persist->Save(tooLong.c_str(), HKEY_CURRENT_USER), E_UNEXPECTED);
}

TEST_F(MonitorDeviceTest, CloneCarriesTheStoredValuesWithoutThePath) {
    CComPtr<IDisplayDevice> primary;
    Create(IID_IDisplayDevice, primary);
    CComPtr<IDisplayPersist> persist;
    ASSERT_EQ(primary->QueryInterface(IID_IDisplayPersist, persist.ReceiveVoid()), S_OK);
    for (const NumberCase& number : kStored) {
        WriteNumber(number.name, number.stored);
    }
    ASSERT_EQ(persist->Load(ScratchKey().c_str(), HKEY_CURRENT_USER), S_OK);
    CComPtr<IDisplayDevice> clone;
    ASSERT_EQ(primary->Clone(clone.Receive()), S_OK);
    CComPtr<IDisplayPersist> clonePersist;
    ASSERT_EQ(clone->QueryInterface(IID_IDisplayPersist, clonePersist.ReceiveVoid()), S_OK);
    LPSTR path = nullptr;
    clonePersist->GetPath(&path);
    EXPECT_STREQ(path, "");
    DWORD reason = 7;
    EXPECT_EQ(clonePersist->Verify(0, &reason), S_OK);
    EXPECT_EQ(reason, 0u);
    const std::string copy = ScratchKey() + "\\Clone";
    ASSERT_EQ(clonePersist->Save(copy.c_str(), HKEY_CURRENT_USER), S_OK);
    for (const NumberCase& number : kStored) {
        DWORD saved = 0;
        EXPECT_TRUE(ReadNumber(copy, number.name, &saved)) << number.name;
        EXPECT_EQ(saved, number.stored) << number.name;
    }
}

TEST_F(MonitorDeviceTest, EveryGateIsClosedOnAnObjectThatWasOnlyMade) {
    CComPtr<IMonitorDevice> monitor;
    Create(IID_IMonitorDevice, monitor);
    IMonitorDevice* m = monitor.Get();
    LONG value = 0, other = 0;
    DWORD index = 0, code = 0, mask = 0;
    const struct {
        const char* slot;
        HRESULT result;
    } gated[] = {
        {"GetGammaRange", m->GetGammaRange(&value, &index)},
        {"Reserved1", m->Reserved1(0, 0)},
        {"Reserved2", m->Reserved2(0, 0, 0)},
        {"GetPositionRange", m->GetPositionRange(&value, &other, &index)},
        {"GetOutputMode", m->GetOutputMode(&code)},
        {"SetOutputMode", m->SetOutputMode(OUTPUT_MODE_ON, FALSE)},
        {"EnumOutputMode", m->EnumOutputMode(&code, &index)},
        {"MoveUp", m->MoveUp(FALSE)},
        {"MoveLeft", m->MoveLeft(FALSE)},
        {"MoveRight", m->MoveRight(TRUE)},
        {"TestMoves", m->TestMoves(FALSE, &mask)},
        {"SendPositionCommand", m->SendPositionCommand(TRUE)},
        {"ShrinkWidth", m->ShrinkWidth(FALSE)},
        {"GrowWidth", m->GrowWidth(FALSE)},
        {"ShrinkHeight", m->ShrinkHeight(TRUE)},
        {"GrowHeight", m->GrowHeight(TRUE)},
        {"TestResizes", m->TestResizes(FALSE, &mask)},
    };
    for (const auto& entry : gated) {
        EXPECT_EQ(entry.result, E_UNEXPECTED) << entry.slot;
    }
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(mask, 0u);
}

HRESULT WINAPI CollectSize(LPDDSURFACEDESC description, LPVOID context) {
    static_cast<std::vector<std::pair<DWORD, DWORD>>*>(context)->emplace_back(
        description->dwWidth, description->dwHeight);
    return DDENUMRET_OK;
}

// The monitor's listing is DirectDraw's own, gathered once; it holds DirectDraw until it goes.
TEST_F(MonitorDeviceTest, DirectDrawListingIsWhatDirectDrawReports) {
    std::vector<std::pair<DWORD, DWORD>> expected;
    IDirectDraw* directDraw = nullptr;
    ASSERT_EQ(DirectDrawCreate(nullptr, &directDraw, nullptr), DD_OK);
    directDraw->EnumDisplayModes(0, nullptr, &expected, CollectSize);
    directDraw->Release();
    ASSERT_FALSE(expected.empty());

    CComPtr<IMonitorDevice> monitor;
    Create(IID_IMonitorDevice, monitor);
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<std::pair<DWORD, DWORD>> listed;
        DWORD index = 0, width = 0, height = 0;
        while (monitor->EnumDirectDrawModes(&width, &height, &index, 0) == S_OK) {
            listed.emplace_back(width, height);
        }
        EXPECT_EQ(listed, expected) << "pass " << pass;
        EXPECT_EQ(index, expected.size());
    }
}

} // namespace
