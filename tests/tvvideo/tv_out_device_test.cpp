// The TV out as its class factory makes it, on both builds: what each slot answers on an object
// that was only made, the stored values through Load and Save, and the code mappings of its
// setters.
#include <string>

#include "tests/support/slot_call.h"
#include "tests/support/system_test.h"
#include "tests/tvvideo/device_round_trip.h"

namespace {

// Objects come through the module's class factory and are called through their interfaces, with no
// simulated driver set up in the tests themselves.
class TvOutDeviceTest : public SystemTest {
protected:
    template <class T> void Create(REFIID id, CComPtr<T>& object) {
        CreateDevice(CLSID_TvOutDevice, id, object);
    }
};

// Slot, argument count, answer. The capability block is all zero and no channel is open, so the
// gated slots refuse and the ungated setters only store.
struct SlotCase {
    // Position in the interface's method table. Slots 0 to 2 belong to IUnknown, as in every COM
    // interface.
    int slot;
    // Must match the method's real signature: on 32-bit x86 a stdcall method removes its own
    // arguments, so a wrong count would upset the caller's stack.
    int arguments;
    HRESULT result;
};
// Covers slots 4 to 60 without a gap. Slots 18, 30, 39, 40 and 59 succeed even on a bare object,
// and those with E_NOTIMPL are 47 and 51 to 58. A method added to or moved within the interface
// shifts the rows after it.
const SlotCase kMadeOnly[] = {
    {4, 2, E_UNEXPECTED},  {5, 1, E_UNEXPECTED},  {6, 2, E_UNEXPECTED},  {7, 2, E_UNEXPECTED},
    {8, 1, E_UNEXPECTED},  {9, 2, E_UNEXPECTED},  {10, 2, E_UNEXPECTED}, {11, 1, E_UNEXPECTED},
    {12, 2, E_UNEXPECTED}, {13, 2, E_UNEXPECTED}, {14, 1, E_UNEXPECTED}, {15, 2, E_UNEXPECTED},
    {16, 2, E_UNEXPECTED}, {17, 1, E_UNEXPECTED}, {18, 2, S_OK},         {19, 2, E_UNEXPECTED},
    {20, 1, E_UNEXPECTED}, {21, 2, E_UNEXPECTED}, {22, 2, E_UNEXPECTED}, {23, 1, E_UNEXPECTED},
    {24, 2, E_UNEXPECTED}, {25, 2, E_UNEXPECTED}, {26, 1, E_UNEXPECTED}, {27, 2, E_UNEXPECTED},
    {28, 2, E_UNEXPECTED}, {29, 1, E_UNEXPECTED}, {30, 2, S_OK},         {31, 2, E_UNEXPECTED},
    {32, 1, E_UNEXPECTED}, {33, 2, E_UNEXPECTED}, {34, 2, E_UNEXPECTED}, {35, 1, E_UNEXPECTED},
    {36, 1, E_UNEXPECTED}, {37, 1, E_UNEXPECTED}, {38, 1, E_UNEXPECTED}, {39, 0, S_OK},
    {40, 0, S_OK},         {41, 1, E_UNEXPECTED}, {42, 0, E_UNEXPECTED}, {43, 2, E_UNEXPECTED},
    {44, 3, E_UNEXPECTED}, {45, 3, E_UNEXPECTED}, {46, 1, E_UNEXPECTED}, {47, 1, E_NOTIMPL},
    {48, 1, E_UNEXPECTED}, {49, 2, E_UNEXPECTED}, {50, 2, E_UNEXPECTED}, {51, 1, E_NOTIMPL},
    {52, 2, E_NOTIMPL},    {53, 4, E_NOTIMPL},    {54, 2, E_NOTIMPL},    {55, 3, E_NOTIMPL},
    {56, 4, E_NOTIMPL},    {57, 2, E_NOTIMPL},    {58, 3, E_NOTIMPL},    {59, 4, S_OK},
    {60, 3, E_UNEXPECTED},
};

TEST_F(TvOutDeviceTest, EachSlotOfAnObjectThatWasOnlyMade) {
    CComPtr<ITvOutDevice> tv;
    Create(IID_ITvOutDevice, tv);
    // One object serves the whole table, so no call may change what a later slot answers. The
    // arguments are all zero, which means that E_UNEXPECTED can stand for a null output as well as
    // for a closed gate.
    for (const SlotCase& c : kMadeOnly) {
        EXPECT_EQ(CallSlotWithZeros(tv.Get(), c.slot, c.arguments), c.result) << "slot " << c.slot;
    }
    CComPtr<IDisplayPersist> persist;
    ASSERT_EQ(tv->QueryInterface(IID_IDisplayPersist, persist.ReceiveVoid()), S_OK);
    // Starts at 9 to show that Verify writes the 0 itself. Before any detection the device reports
    // no fault.
    DWORD reason = 9;
    EXPECT_EQ(persist->Verify(0, &reason), S_OK);
    EXPECT_EQ(reason, 0u);
    CLSID id{};
    CComPtr<IDisplayDevice> primary;
    ASSERT_EQ(tv->QueryInterface(IID_IDisplayDevice, primary.ReceiveVoid()), S_OK);
    EXPECT_EQ(primary->GetClassID(&id), S_OK);
    EXPECT_TRUE(IsEqualCLSID(id, CLSID_TvOutDevice));
}

// Each value differs from 0, so a setting that Load skipped would show up in the saved key. Hue is
// -44 and ScreenPosY is -7 as 32-bit patterns, and ScanMode is bit 31 alone.
const StoredNumber kStored[] = {
    {"Brightness", 11},   {"Contrast", 22},  {"Saturation", 33},
    {"Hue", 0xFFFFFFD4},  {"Gamma", 120},    {"Sharpness", 3},
    {"Signal", 1},        {"System", 3},     {"ScanMode", 2147483648u},
    {"FlickerFilter", 2}, {"ScreenPosX", 5}, {"ScreenPosY", 0xFFFFFFF9},
};

TEST_F(TvOutDeviceTest, SaveWritesWhatLoadRead) {
    CComPtr<IDisplayPersist> persist;
    Create(IID_IDisplayPersist, persist);
    ExpectRoundTrip(persist.Get(), ScratchKey(), kStored, "{73F5C9C1-E0B3-11D0-A228-08001708F6A5}",
                    "TV Out");
    const std::string saved = ScratchKey() + "\\Saved";
    LPSTR path = nullptr;
    // The round trip loaded from Source and then saved to Saved, so the path kept by the object is
    // that of the last successful call.
    EXPECT_EQ(persist->GetPath(&path), S_OK);
    EXPECT_EQ(std::string(path), saved);
    EXPECT_EQ(persist->Load(std::string(300, 'k').c_str(), HKEY_CURRENT_USER), E_UNEXPECTED)
        << "a path longer than the stored-path field";
    EXPECT_EQ(std::string(path), saved) << "the stored path stays as it was";
    // Here the path fits but the key does not exist, which is refused just the same.
    EXPECT_EQ(persist->Load((ScratchKey() + "\\Missing").c_str(), HKEY_CURRENT_USER), E_UNEXPECTED);
}

// Setters that need no capability store the driver's value for each code.
TEST_F(TvOutDeviceTest, CodesAreStoredAsTheDriversValues) {
    // The first three fields are the codes handed to the setters, the other three the numbers
    // expected in the registry.
    struct Case {
        DWORD signal, system, scanMode;
        DWORD storedSignal, storedSystem, storedScanMode;
    };
    // The scan mode is stored as bit 31, and a code that is not known, such as 4711, becomes 0.
    // The NTSC systems carry bit 29 besides their number, as in 0x20000004.
    const Case cases[] = {
        {SIGNAL_FIRST, TV_SYSTEM_1041, SCAN_MODE_1060, 0, 0, 0},
        {SIGNAL_SECOND, TV_SYSTEM_1049, SCAN_MODE_1061, 1, 3, 0x80000000},
        {SIGNAL_SECOND, TV_SYSTEM_NTSC_M, 4711, 1, 0x20000004, 0},
        {SIGNAL_FIRST, TV_SYSTEM_NTSC_M_J, SCAN_MODE_1061, 0, 0x20000005, 0x80000000},
    };
    CComPtr<ITvOutDevice> tv;
    Create(IID_ITvOutDevice, tv);
    CComPtr<IDisplayPersist> persist;
    ASSERT_EQ(tv->QueryInterface(IID_IDisplayPersist, persist.ReceiveVoid()), S_OK);
    // The same object takes all cases in turn, so each one also shows that the values of the case
    // before are fully replaced. FALSE keeps the setters from sending, as no channel is open.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.system);
        EXPECT_EQ(tv->SetSignal(c.signal, FALSE), S_OK);
        EXPECT_EQ(tv->SetSystem(c.system, FALSE), S_OK);
        EXPECT_EQ(tv->SetScanMode(c.scanMode, FALSE), S_OK);
        ASSERT_EQ(persist->Save(ScratchKey().c_str(), HKEY_CURRENT_USER), S_OK);
        DWORD number = 0;
        EXPECT_TRUE(ReadNumber(HKEY_CURRENT_USER, ScratchKey(), "Signal", &number));
        EXPECT_EQ(number, c.storedSignal);
        EXPECT_TRUE(ReadNumber(HKEY_CURRENT_USER, ScratchKey(), "System", &number));
        EXPECT_EQ(number, c.storedSystem);
        EXPECT_TRUE(ReadNumber(HKEY_CURRENT_USER, ScratchKey(), "ScanMode", &number));
        EXPECT_EQ(number, c.storedScanMode);
    }
    // Codes of other devices or of no setting are refused and change nothing.
    for (DWORD refused : {1021u, 1024u}) {
        EXPECT_EQ(tv->SetSignal(refused, FALSE), E_UNEXPECTED);
    }
    for (DWORD refused : {1042u, 1046u, 1050u, 1053u}) {
        EXPECT_EQ(tv->SetSystem(refused, FALSE), E_UNEXPECTED);
    }
    // No driver range is available on this object, yet the set succeeds, since without apply the
    // value is only stored.
    EXPECT_EQ(tv->SetGamma(130, FALSE), S_OK);
    ASSERT_EQ(persist->Save(ScratchKey().c_str(), HKEY_CURRENT_USER), S_OK);
    DWORD number = 0;
    EXPECT_TRUE(ReadNumber(HKEY_CURRENT_USER, ScratchKey(), "System", &number));
    // Still the system of the last case above, so none of the four refused codes has touched it.
    EXPECT_EQ(number, 0x20000005u);
    EXPECT_TRUE(ReadNumber(HKEY_CURRENT_USER, ScratchKey(), "Gamma", &number));
    EXPECT_EQ(number, 130u) << "a gamma set without apply is kept for Save";

    // The caller's index starts at 0 and is carried from call to call. Two codes are offered, and
    // the third call ends the walk.
    DWORD code = 0, index = 0;
    EXPECT_EQ(tv->EnumSignal(&code, &index), S_OK);
    EXPECT_EQ(code, static_cast<DWORD>(SIGNAL_FIRST));
    EXPECT_EQ(tv->EnumSignal(&code, &index), S_OK);
    EXPECT_EQ(code, static_cast<DWORD>(SIGNAL_SECOND));
    EXPECT_EQ(tv->EnumSignal(&code, &index), E_UNEXPECTED);
}

} // namespace
