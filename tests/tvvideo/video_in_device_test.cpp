// The video in as its class factory makes it, on both builds: what each slot answers on an
// object that was only made (its gate holds until a detection fails), the stored values through
// Load and Save, and the code mappings of its signal and system.
#include <string>

#include "tests/support/slot_call.h"
#include "tests/support/system_test.h"
#include "tests/tvvideo/device_round_trip.h"

namespace {

class VideoInDeviceTest : public SystemTest {
protected:
    template <class T> void Create(REFIID id, CComPtr<T>& object) {
        CreateDevice(CLSID_VideoInDevice, id, object);
    }
};

struct SlotCase {
    int slot;
    int arguments;
    HRESULT result;
};
// No capability bit is set and no filter interface is held: getters refuse, setters without
// apply store, and sending fails.
const SlotCase kMadeOnly[] = {
    {4, 1, E_UNEXPECTED},  {5, 2, S_OK},          {6, 2, E_UNEXPECTED},  {7, 1, E_UNEXPECTED},
    {8, 2, S_OK},          {9, 2, E_UNEXPECTED},  {10, 1, E_UNEXPECTED}, {11, 2, S_OK},
    {12, 2, E_UNEXPECTED}, {13, 1, E_UNEXPECTED}, {14, 2, E_UNEXPECTED}, {15, 2, E_UNEXPECTED},
    {16, 1, E_UNEXPECTED}, {17, 2, E_UNEXPECTED}, {18, 2, E_UNEXPECTED}, {19, 1, E_UNEXPECTED},
    {20, 2, S_OK},         {21, 2, E_UNEXPECTED}, {22, 1, S_OK},         {23, 0, S_OK},
    {24, 0, E_UNEXPECTED},
};

TEST_F(VideoInDeviceTest, EachSlotOfAnObjectThatWasOnlyMade) {
    CComPtr<IVideoInDevice> video;
    Create(IID_IVideoInDevice, video);
    for (const SlotCase& c : kMadeOnly) {
        EXPECT_EQ(CallSlotWithZeros(video.Get(), c.slot, c.arguments), c.result)
            << "slot " << c.slot;
    }
    CComPtr<IDisplayPersist> persist;
    ASSERT_EQ(video->QueryInterface(IID_IDisplayPersist, persist.ReceiveVoid()), S_OK);
    DWORD reason = 9;
    EXPECT_EQ(persist->Verify(0, &reason), S_OK);
    EXPECT_EQ(reason, 9u) << "status 0 leaves the reason";
    EXPECT_EQ(persist->Apply(0), E_UNEXPECTED) << "no filter to send to";
}

TEST_F(VideoInDeviceTest, SaveWritesWhatLoadRead) {
    const StoredNumber stored[] = {{"Brightness", 11}, {"Contrast", 22}, {"Saturation", 33},
                                   {"Signal", 1},      {"System", 16},   {"Hue", 0xFFFFFFF0}};
    CComPtr<IDisplayPersist> persist;
    Create(IID_IDisplayPersist, persist);
    ExpectRoundTrip(persist.Get(), ScratchKey(), stored, "{73F5C9C2-E0B3-11D0-A228-08001708F6A5}",
                    "Video In");
    EXPECT_EQ(persist->Load((ScratchKey() + "\\Missing").c_str(), HKEY_CURRENT_USER), E_UNEXPECTED);
}

TEST_F(VideoInDeviceTest, CodesMapToInputsAndStandards) {
    struct Case {
        DWORD code;
        DWORD stored;
    };
    const Case systems[] = {{TV_SYSTEM_PAL_B, 0x10},  {TV_SYSTEM_PAL_D, 0x20},
                            {TV_SYSTEM_PAL_G, 0x40},  {TV_SYSTEM_PAL_H, 0x80},
                            {TV_SYSTEM_PAL_I, 0x100}, {TV_SYSTEM_NTSC_M, 0x1},
                            {TV_SYSTEM_NTSC_M_J, 0x2}};
    CComPtr<IVideoInDevice> video;
    Create(IID_IVideoInDevice, video);
    CComPtr<IDisplayPersist> persist;
    ASSERT_EQ(video->QueryInterface(IID_IDisplayPersist, persist.ReceiveVoid()), S_OK);
    for (const Case& c : systems) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(video->SetSystem(c.code, FALSE), S_OK);
        DWORD code = 0;
        EXPECT_EQ(video->GetSystem(&code), S_OK);
        EXPECT_EQ(code, c.code);
        ASSERT_EQ(persist->Save(ScratchKey().c_str(), HKEY_CURRENT_USER), S_OK);
        DWORD number = 0;
        EXPECT_TRUE(ReadNumber(HKEY_CURRENT_USER, ScratchKey(), "System", &number));
        EXPECT_EQ(number, c.stored);
    }
    for (DWORD refused : {1041u, 1047u, 1048u, 1049u, 1050u}) {
        EXPECT_EQ(video->SetSystem(refused, FALSE), E_UNEXPECTED) << refused;
    }
    DWORD code = 0;
    EXPECT_EQ(video->GetSystem(&code), S_OK);
    EXPECT_EQ(code, static_cast<DWORD>(TV_SYSTEM_NTSC_M_J)) << "refused codes store nothing";

    EXPECT_EQ(video->SetSignal(SIGNAL_SECOND, FALSE), S_OK);
    EXPECT_EQ(video->GetSignal(&code), S_OK);
    EXPECT_EQ(code, static_cast<DWORD>(SIGNAL_SECOND));
    EXPECT_EQ(video->SetSignal(1024, FALSE), E_UNEXPECTED);
    DWORD index = 0;
    EXPECT_EQ(video->EnumSignal(&code, &index), S_OK);
    EXPECT_EQ(code, static_cast<DWORD>(SIGNAL_FIRST));
    EXPECT_EQ(video->EnumSignal(&code, &index), S_OK);
    EXPECT_EQ(video->EnumSignal(&code, &index), E_UNEXPECTED);

    // Without detection no standard is offered, but each of the seven calls succeeds.
    index = 0;
    for (int i = 0; i < 7; ++i) {
        code = 0;
        EXPECT_EQ(video->EnumSystem(&code, &index), S_OK);
        EXPECT_EQ(code, 0u);
    }
    EXPECT_EQ(video->EnumSystem(&code, &index), E_UNEXPECTED);
}

} // namespace
