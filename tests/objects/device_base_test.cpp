// The device base through a small device built on it: slot positions, Load/Save/Clone over the
// stored-value table and the registry, the stored-path rule, Verify by status, the capability
// gate, the setter with its apply flag and the range query.
#include <string>

#include "tests/objects/probe_device.h"
#include "tests/support/registry_probe.h"
#include "tests/support/slot_call.h"
#include "tests/support/system_test.h"

namespace {

class DeviceBaseTest : public SystemTest {
protected:
    void TearDown() override {
        CProbeDevice::FailAllocation() = false;
        SystemTest::TearDown();
        EXPECT_EQ(CProbeDevice::Live(), 0);
    }

    // A device holding one reference.
    static CProbeDevice* Make() {
        auto* device = new CProbeDevice;
        device->AddRef();
        return device;
    }
    static IProbeDevice* Probe(CProbeDevice* device) { return device; }

    struct Stored {
        LONG level = 0;
        DWORD mode = 0;
        BYTE flags = 0;
        LONG offset = 0;
    };
    static Stored StoredOf(CProbeDevice* device) {
        Stored stored;
        device->GetStored(&stored.level, &stored.mode, &stored.flags, &stored.offset);
        return stored;
    }
    // Opens the capability gate of the probe's level (bit 0x4 of the capability word).
    static void OpenLevelGate(CProbeDevice* device) {
        device->Channel().block.words[0] = 0x4;
        device->ReadCapabilities();
    }

    // The raw 32-bit value and its type as the registry holds them.
    static bool RawNumber(const std::string& path, const char* name, DWORD* number) {
        return ReadNumber(HKEY_CURRENT_USER, path, name, number);
    }
    static void WriteRawNumber(const std::string& path, const char* name, DWORD number) {
        ASSERT_TRUE(WriteNumber(HKEY_CURRENT_USER, path, name, number));
    }
};

TEST_F(DeviceBaseTest, SlotsByNumber) {
    CProbeDevice* device = Make();
    IDisplayDevice* primary = device;
    CLSID classId{};
    EXPECT_EQ(CallSlot(primary, 3, &classId), S_OK); // GetClassID
    EXPECT_TRUE(IsEqualCLSID(classId, CLSID_ProbeDevice));
    IDisplayDevice* clone = nullptr;
    EXPECT_EQ(CallSlot(primary, 4, &clone), S_OK); // Clone
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(CallSlot<ULONG>(clone, 2), 0u);
    // The monitor's table: the deleting destructor at 5, DeviceReserved at 6, although the
    // device declares it after its IDisplayPersist overrides.
    EXPECT_EQ(CallSlot(primary, 6, DWORD{1}, DWORD{2}), E_NOTIMPL);

    IDisplayPersist* persist = device;
    DWORD reason = 99;
    EXPECT_EQ(CallSlot(persist, 3, DWORD{0}, &reason), S_OK); // Verify
    EXPECT_EQ(reason, 0u);
    std::string path = ScratchKey() + "\\Probe";
    EXPECT_EQ(CallSlot(persist, 5, path.c_str(), HKEY_CURRENT_USER), S_OK); // Save
    EXPECT_EQ(CallSlot(persist, 4, path.c_str(), HKEY_CURRENT_USER), S_OK); // Load
    LPSTR stored = nullptr;
    EXPECT_EQ(CallSlot(persist, 8, &stored), S_OK); // GetPath
    EXPECT_EQ(std::string(stored), path);

    IProbeDevice* probe = device;
    device->Channel().openAnswers = {1006};
    EXPECT_EQ(CallSlot(probe, 3), S_OK); // Detect
    EXPECT_EQ(device->DetectionStatus(), 1006);
    EXPECT_EQ(CallSlot<ULONG>(primary, 2), 0u);

    // Slot 5 is the deleting destructor that Release uses.
    IDisplayDevice* unreferenced = new CProbeDevice;
    CallSlot<void>(unreferenced, 5);
    EXPECT_EQ(CProbeDevice::Live(), 0);
}

TEST_F(DeviceBaseTest, SaveWritesTheTableAndLoadReadsItBack) {
    CProbeDevice* source = Make();
    OpenLevelGate(source);
    source->SetLevel(-7, FALSE);
    source->SetMode(0x80000000, FALSE);
    std::string path = ScratchKey() + "\\Device0";
    ASSERT_EQ(source->Save(path.c_str(), HKEY_CURRENT_USER), S_OK);

    std::string text;
    EXPECT_TRUE(ReadText(HKEY_CURRENT_USER, path, "CLSID", &text));
    EXPECT_EQ(text, "{5E1F0A10-0000-4000-8000-0000000000B1}");
    EXPECT_TRUE(ReadText(HKEY_CURRENT_USER, path, "Description", &text));
    EXPECT_EQ(text, "Probe");
    DWORD number = 0;
    ASSERT_TRUE(RawNumber(path, "Mode", &number));
    EXPECT_EQ(number, 2147483648u);
    ASSERT_TRUE(RawNumber(path, "Level", &number));
    EXPECT_EQ(number, 0xFFFFFFF9u);
    ASSERT_TRUE(RawNumber(path, "Offset", &number));
    EXPECT_EQ(number, 0u); // the member as it stands, not the default
    source->Release();

    // A byte member takes the low 8 bits of its number and is written back zero-extended.
    WriteRawNumber(path, "Flags", 0x1FF);
    CProbeDevice* loaded = Make();
    ASSERT_EQ(loaded->Load(path.c_str(), HKEY_CURRENT_USER), S_OK);
    Stored stored = StoredOf(loaded);
    EXPECT_EQ(stored.level, -7);
    EXPECT_EQ(stored.mode, 0x80000000u);
    EXPECT_EQ(stored.flags, 0xFF);
    EXPECT_EQ(stored.offset, 0);
    EXPECT_EQ(loaded->state, 1);
    ASSERT_EQ(loaded->Save(path.c_str(), HKEY_CURRENT_USER), S_OK);
    ASSERT_TRUE(RawNumber(path, "Flags", &number));
    EXPECT_EQ(number, 0xFFu);
    loaded->Release();
}

TEST_F(DeviceBaseTest, MissingValuesTakeTheirDefaults) {
    std::string path = ScratchKey() + "\\Sparse";
    WriteRawNumber(path, "Level", 12);
    CProbeDevice* device = Make();
    device->SetMode(3, FALSE);
    ASSERT_EQ(device->Load(path.c_str(), HKEY_CURRENT_USER), S_OK);
    Stored stored = StoredOf(device);
    EXPECT_EQ(stored.level, 12);
    EXPECT_EQ(stored.mode, 0u);
    EXPECT_EQ(stored.flags, 0);
    EXPECT_EQ(stored.offset, -5);
    device->Release();
}

TEST_F(DeviceBaseTest, RefusedLoadsAndSavesChangeNothing) {
    CProbeDevice* device = Make();
    device->SetMode(9, FALSE);
    const std::string kept = ScratchKey() + "\\Kept";
    ASSERT_EQ(device->Save(kept.c_str(), HKEY_CURRENT_USER), S_OK);

    // The stored-path field holds 259 characters: one more is refused before any key is made.
    std::string longest = ScratchKey() + "\\";
    longest += std::string(259 - longest.size(), 'p');
    std::string tooLong = longest + "q";
    std::string missing = ScratchKey() + "\\Missing";
    struct Case {
        const char* what;
        const char* path;
        HKEY root;
        bool storeOpen;
        bool pathKept; // the stored path stays the previous one
    } cases[] = {
        {"path one past the field", tooLong.c_str(), HKEY_CURRENT_USER, true, true},
        {"null path", nullptr, HKEY_CURRENT_USER, true, true},
        {"null root", kept.c_str(), nullptr, true, false},
        {"gate closed", longest.c_str(), HKEY_CURRENT_USER, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device->storeOpen = c.storeOpen;
        EXPECT_EQ(device->Save(c.path, c.root), E_UNEXPECTED);
        EXPECT_EQ(device->Load(c.path, c.root), E_UNEXPECTED);
        EXPECT_EQ(StoredOf(device).mode, 9u);
        EXPECT_EQ(device->state, 0);
        LPSTR stored = nullptr;
        device->GetPath(&stored);
        if (c.pathKept) {
            EXPECT_EQ(std::string(stored), kept);
        }
        device->storeOpen = true;
        ASSERT_EQ(device->Save(kept.c_str(), HKEY_CURRENT_USER), S_OK);
    }
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, tooLong));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, longest));

    // A key that is not there: Load refuses and leaves the values and the state alone, with
    // the path already taken.
    EXPECT_EQ(device->Load(missing.c_str(), HKEY_CURRENT_USER), E_UNEXPECTED);
    EXPECT_EQ(StoredOf(device).mode, 9u);
    EXPECT_EQ(device->state, 0);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, missing));

    // The longest path the field holds is taken whole.
    ASSERT_EQ(device->Save(longest.c_str(), HKEY_CURRENT_USER), S_OK);
    LPSTR stored = nullptr;
    device->GetPath(&stored);
    EXPECT_EQ(std::string(stored), longest);
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, longest));
    device->Release();
}

TEST_F(DeviceBaseTest, CloneCarriesTheStoredValuesAndNothingOfTheHardware) {
    CProbeDevice* source = Make();
    OpenLevelGate(source);
    source->SetLevel(33, FALSE);
    source->SetMode(0x80000001, FALSE);
    source->outputState = 0x3;
    source->Channel().openAnswers = {1008};
    source->Detect();
    std::string path = ScratchKey() + "\\Source";
    WriteRawNumber(path, "Flags", 0x42);
    WriteRawNumber(path, "Level", 33);
    WriteRawNumber(path, "Mode", 0x80000001);
    ASSERT_EQ(source->Load(path.c_str(), HKEY_CURRENT_USER), S_OK);

    IDisplayDevice* cloned = nullptr;
    ASSERT_EQ(source->Clone(&cloned), S_OK);
    auto* copy = static_cast<CProbeDevice*>(cloned);
    EXPECT_EQ(g_objectCount, 2);
    Stored stored = StoredOf(copy);
    EXPECT_EQ(stored.level, 33);
    EXPECT_EQ(stored.mode, 0x80000001u);
    EXPECT_EQ(stored.flags, 0x42);
    EXPECT_EQ(stored.offset, -5);
    EXPECT_EQ(copy->outputState, 0x3u);
    EXPECT_EQ(copy->DetectionStatus(), 0);
    LPSTR copyPath = nullptr;
    copy->GetPath(&copyPath);
    EXPECT_STREQ(copyPath, "");
    LONG level = 0;
    EXPECT_EQ(copy->GetLevel(&level), E_UNEXPECTED); // its capability block is all zero
    EXPECT_EQ(cloned->Release(), 0u);

    CProbeDevice::FailAllocation() = true;
    cloned = source; // not null before the call
    EXPECT_EQ(source->Clone(&cloned), E_UNEXPECTED);
    EXPECT_EQ(cloned, nullptr);
    EXPECT_EQ(source->Clone(nullptr), E_UNEXPECTED);
    source->Release();
}

TEST_F(DeviceBaseTest, VerifyAnswersByDetectionStatus) {
    struct Case {
        std::vector<WORD> opens;
        size_t expectedOpens;
        HRESULT result;
        DWORD reason;
    } cases[] = {
        {{0}, 1, S_OK, 0},
        {{1006}, 1, S_OK, REASON_DEVICE_INACTIVE},
        {{1008}, 1, S_FALSE, REASON_DEVICE_ABSENT},
        {{1000}, 1, S_FALSE, REASON_NO_CONFIG_MANAGER},
        {{2000}, 1, S_FALSE, REASON_NOT_USABLE}, // not listed by this device
        {{1002, 0}, 2, S_OK, 0},                 // unknown with the unit: again without it
        {{1002, 1008}, 2, S_FALSE, REASON_DEVICE_ABSENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opens.front());
        CProbeDevice* device = Make();
        device->Channel().openAnswers = c.opens;
        device->Detect();
        ASSERT_EQ(device->Channel().opened.size(), c.expectedOpens);
        EXPECT_EQ(device->Channel().opened[0], "\\\\.\\Display1\\Unit0");
        if (c.expectedOpens == 2) {
            EXPECT_EQ(device->Channel().opened[1], "\\\\.\\Display1");
        }
        DWORD reason = 77;
        EXPECT_EQ(device->Verify(0, &reason), c.result);
        EXPECT_EQ(reason, c.reason);
        device->Release();
    }
}

// A device that was loaded, cloned or just made has no channel: its Apply detects it first, on
// its own display, and only once; one that was detected is not detected again.
TEST_F(DeviceBaseTest, ApplyDetectsADeviceThatWasNeverDetectedOnItsDisplay) {
    auto* loaded = new CProbeDevice(2);
    loaded->AddRef();
    loaded->Channel().openAnswers = {0};
    EXPECT_EQ(loaded->Apply(0), S_OK);
    EXPECT_EQ(loaded->Apply(0), S_OK);
    EXPECT_EQ(loaded->Channel().opened, (std::vector<std::string>{"\\\\.\\Display2\\Unit0"}));

    IDisplayDevice* cloned = nullptr;
    ASSERT_EQ(loaded->Clone(&cloned), S_OK);
    auto* copy = static_cast<CProbeDevice*>(cloned);
    copy->Channel().openAnswers = {1006};
    EXPECT_EQ(copy->Apply(0), S_OK);
    EXPECT_EQ(copy->Channel().opened, (std::vector<std::string>{"\\\\.\\Display2\\Unit0"}));
    EXPECT_EQ(copy->DetectionStatus(), 1006);

    CProbeDevice* detected = Make();
    detected->Channel().openAnswers = {1008};
    detected->Detect();
    EXPECT_EQ(detected->Apply(0), S_OK);
    EXPECT_EQ(detected->Channel().opened.size(), 1u);
    EXPECT_EQ(detected->DetectionStatus(), 1008);

    cloned->Release();
    loaded->Release();
    detected->Release();
}

TEST_F(DeviceBaseTest, CapabilityGateRefusesAndChangesNothing) {
    CProbeDevice* device = Make();
    LONG value = 5;
    DWORD index = 0;
    EXPECT_EQ(device->SetLevel(8, TRUE), E_UNEXPECTED);
    EXPECT_EQ(device->GetLevel(&value), E_UNEXPECTED);
    EXPECT_EQ(device->GetLevelRange(&value, &index), E_UNEXPECTED);
    EXPECT_EQ(value, 5);
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(StoredOf(device).level, 0);
    EXPECT_TRUE(device->Channel().sent.empty());

    device->Channel().block.words[0] = 0x8 | 0x1; // other bits only
    device->ReadCapabilities();
    EXPECT_EQ(device->GetLevel(&value), E_UNEXPECTED);
    OpenLevelGate(device);
    EXPECT_EQ(device->SetLevel(8, FALSE), S_OK);
    EXPECT_EQ(device->GetLevel(&value), S_OK);
    EXPECT_EQ(value, 8);
    device->Release();
}

TEST_F(DeviceBaseTest, SetterStoresAndSendsByItsApplyFlagAndOrder) {
    CProbeDevice* device = Make();
    OpenLevelGate(device);
    CProbeChannel& channel = device->Channel();

    // apply 0 stores only.
    EXPECT_EQ(device->SetLevel(4, FALSE), S_OK);
    EXPECT_TRUE(channel.sent.empty());
    EXPECT_EQ(StoredOf(device).level, 4);
    // Send first: stored only once the send is accepted.
    EXPECT_EQ(device->SetLevel(6, TRUE), S_OK);
    EXPECT_EQ(StoredOf(device).level, 6);
    channel.acceptSends = false;
    EXPECT_EQ(device->SetLevel(9, TRUE), E_UNEXPECTED);
    EXPECT_EQ(StoredOf(device).level, 6);
    // Store first: a refused send still leaves the new value.
    EXPECT_EQ(device->SetMode(0x80000000, TRUE), E_UNEXPECTED);
    EXPECT_EQ(StoredOf(device).mode, 0x80000000u);
    channel.acceptSends = true;
    EXPECT_EQ(device->SetMode(2, TRUE), S_OK);
    EXPECT_EQ(channel.sent, (std::vector<LONG>{6, 9, static_cast<LONG>(0x80000000), 2}));
    device->Release();
}

TEST_F(DeviceBaseTest, RangeQueryWalksMinimumMaximumStep) {
    CProbeDevice* device = Make();
    OpenLevelGate(device);
    for (const bool resets : {false, true}) {
        SCOPED_TRACE(resets ? "index reset" : "refusing");
        auto query = [&](LONG* value, DWORD* index) {
            return resets ? device->GetGammaRange(value, index)
                          : device->GetLevelRange(value, index);
        };
        DWORD index = 0;
        LONG value = 0;
        for (LONG expected : {-10, 40, 5}) {
            const DWORD before = index;
            EXPECT_EQ(query(&value, &index), S_OK);
            EXPECT_EQ(value, expected);
            EXPECT_EQ(index, before + 1);
        }
        value = 123;
        EXPECT_EQ(query(&value, &index), E_UNEXPECTED);
        EXPECT_EQ(value, 123);
        EXPECT_EQ(index, resets ? 0u : 3u);

        index = 2;
        EXPECT_EQ(query(nullptr, &index), resets ? S_OK : E_UNEXPECTED);
        EXPECT_EQ(index, resets ? 0u : 2u);
        EXPECT_EQ(query(&value, nullptr), E_UNEXPECTED);
    }

    // A failed read answers E_UNEXPECTED with the index already advanced.
    device->Channel().rangeReadable = false;
    DWORD index = 1;
    LONG value = 0;
    EXPECT_EQ(device->GetLevelRange(&value, &index), E_UNEXPECTED);
    EXPECT_EQ(index, 2u);
    device->Release();
}

TEST_F(DeviceBaseTest, CodeTablesMapBothWays) {
    static const CodeValue kSystems[] = {{1041, 0}, {1047, 1}, {1051, 0x20000004}};
    DWORD value = 99;
    EXPECT_TRUE(CProbeDevice::ValueOfCode(kSystems, 1051, &value));
    EXPECT_EQ(value, 0x20000004u);
    EXPECT_FALSE(CProbeDevice::ValueOfCode(kSystems, 1042, &value));
    EXPECT_EQ(value, 0x20000004u);
    DWORD code = 99;
    EXPECT_TRUE(CProbeDevice::CodeOfValue(kSystems, 1, &code));
    EXPECT_EQ(code, 1047u);
    EXPECT_FALSE(CProbeDevice::CodeOfValue(kSystems, 0x20000005, &code));
    EXPECT_EQ(code, 1047u);

    static const DWORD kSignals[] = {SIGNAL_FIRST, SIGNAL_SECOND};
    DWORD index = 0;
    EXPECT_EQ(CProbeDevice::EnumCodes(&code, &index, kSignals), S_OK);
    EXPECT_EQ(code, 1022u);
    EXPECT_EQ(CProbeDevice::EnumCodes(&code, &index, kSignals), S_OK);
    EXPECT_EQ(code, 1023u);
    EXPECT_EQ(index, 2u);
    EXPECT_EQ(CProbeDevice::EnumCodes(&code, &index, kSignals), E_UNEXPECTED);
    EXPECT_EQ(index, 2u);
    index = 0;
    EXPECT_EQ(CProbeDevice::EnumCodes(nullptr, &index, kSignals), E_UNEXPECTED);
    EXPECT_EQ(index, 0u);
}

TEST_F(DeviceBaseTest, TwoBitOutputModes) {
    struct Change {
        DWORD code;
        DWORD before;
        bool accepted;
        DWORD after;
    } changes[] = {
        {OUTPUT_MODE_OFF, 0x7, true, 0x4},
        {OUTPUT_MODE_BOTH_ON, 0x4, true, 0x7},
        {OUTPUT_MODE_ON, 0x0, true, 0x1},
        {OUTPUT_MODE_ON, 0x3, true, 0x3},
        {OUTPUT_MODE_UNCHANGED, 0x5, true, 0x5},
        {OUTPUT_MODE_REFUSED, 0x1, false, 0x1},
        {1015, 0x1, false, 0x1},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.code);
        DWORD state = c.before;
        EXPECT_EQ(CProbeDevice::ChangeOutputState(c.code, &state), c.accepted);
        EXPECT_EQ(state, c.after);
    }
    DWORD code = 0;
    EXPECT_TRUE(CProbeDevice::OutputModeOfState(0x2, &code));
    EXPECT_EQ(code, 1013u);
    EXPECT_TRUE(CProbeDevice::OutputModeOfState(0x3, &code));
    EXPECT_EQ(code, 1010u);
    code = 0;
    EXPECT_FALSE(CProbeDevice::OutputModeOfState(0x1, &code)); // bit 0 alone has no code
    EXPECT_EQ(code, 0u);

    // The enumeration's end leaves the index at 3 where "Display" is not the default name.
    for (WORD platform : {1000, 1001, 1002, 2000, 2001, 2002, 2003}) {
        SCOPED_TRACE(platform);
        CProbeDevice* device = Make();
        device->SetPlatformClass(platform);
        DWORD index = 0;
        EXPECT_EQ(device->EnumTwoBitOutputModes(&code, &index), S_OK);
        EXPECT_EQ(code, 1013u);
        EXPECT_EQ(device->EnumTwoBitOutputModes(&code, &index), S_OK);
        EXPECT_EQ(code, 1010u);
        EXPECT_EQ(device->EnumTwoBitOutputModes(&code, &index), E_UNEXPECTED);
        const bool byDefault = platform < 1002 || platform == 2000 || platform == 2001;
        EXPECT_EQ(index, byDefault ? 2u : 3u);
        EXPECT_EQ(device->EnumTwoBitOutputModes(&code, &index), E_UNEXPECTED);
        EXPECT_EQ(device->EnumTwoBitOutputModes(nullptr, &index), E_UNEXPECTED);
        device->Release();
    }
}

} // namespace
