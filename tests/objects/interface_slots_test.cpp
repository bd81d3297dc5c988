// The slot order of the card's and the scheme's primary interfaces, called by number as clients
// call them. Each probe operation answers its own slot number.
#include "objects/component.h"
#include "tests/support/slot_call.h"
#include "tests/support/system_test.h"

namespace {

constexpr HRESULT Slot(int n) {
    return 0x100 + n;
}

class CNodeProbe final : public CComponent<CNodeProbe, IDisplayNode> {
public:
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override { return Slot(3); }
    HRESULT STDMETHODCALLTYPE EnumChildren(IDisplayDevice**, DWORD*) override { return Slot(4); }
    HRESULT STDMETHODCALLTYPE Clone(IDisplayNode**) override { return Slot(5); }
    HRESULT STDMETHODCALLTYPE GetDriverDescription(LPSTR, DWORD) override { return Slot(6); }
    HRESULT STDMETHODCALLTYPE Reserved1(DWORD, DWORD) override { return Slot(7); }
    HRESULT STDMETHODCALLTYPE IsDeviceTypeSupported(LPCSTR, REFIID) override { return Slot(8); }
    HRESULT STDMETHODCALLTYPE GetDriverKeyPath(LPSTR, DWORD) override { return Slot(9); }
    HRESULT STDMETHODCALLTYPE GetProperty(DWORD, DWORD_PTR*) override { return Slot(10); }
    HRESULT STDMETHODCALLTYPE FindDriverKey(LPCSTR, LPSTR) override { return Slot(11); }
    HRESULT STDMETHODCALLTYPE Verify(DWORD, DWORD*) override { return Slot(103); }
    HRESULT STDMETHODCALLTYPE Load(LPCSTR, HKEY) override { return Slot(104); }
    HRESULT STDMETHODCALLTYPE Save(LPCSTR, HKEY) override { return Slot(105); }
    HRESULT STDMETHODCALLTYPE Apply(DWORD) override { return Slot(106); }
    HRESULT STDMETHODCALLTYPE ReadHardware(DWORD) override { return Slot(107); }
};

class CSchemeProbe final : public CComponent<CSchemeProbe, ISchemeNode> {
public:
    CSchemeProbe() { ++Live(); }
    ~CSchemeProbe() { --Live(); }
    static int& Live() {
        static int live = 0;
        return live;
    }
    HRESULT STDMETHODCALLTYPE GetName(LPSTR, DWORD) override { return Slot(3); }
    HRESULT STDMETHODCALLTYPE SetName(LPCSTR) override { return Slot(4); }
    HRESULT STDMETHODCALLTYPE EnumChildren(IDisplayNode**, DWORD*) override { return Slot(5); }
    HRESULT STDMETHODCALLTYPE Clone(ISchemeNode**) override { return Slot(6); }
    HRESULT STDMETHODCALLTYPE DeleteStored(LPCSTR) override { return Slot(7); }
    HRESULT STDMETHODCALLTYPE CardFromDisplay(LPCSTR, IDisplayNode**) override { return Slot(8); }
    HRESULT STDMETHODCALLTYPE CardFromDisplayEx(LPCSTR, IDisplayNode**, DWORD) override {
        return Slot(9);
    }
    HRESULT STDMETHODCALLTYPE Verify(DWORD, DWORD*) override { return Slot(103); }
    HRESULT STDMETHODCALLTYPE Load(LPCSTR, HKEY) override { return Slot(104); }
    HRESULT STDMETHODCALLTYPE Save(LPCSTR, HKEY) override { return Slot(105); }
    HRESULT STDMETHODCALLTYPE Apply(DWORD) override { return Slot(106); }
    HRESULT STDMETHODCALLTYPE ReadHardware(DWORD) override { return Slot(107); }
};

class InterfaceSlotsTest : public SystemTest {};

TEST_F(InterfaceSlotsTest, CardNodeSlots) {
    auto* probe = new CNodeProbe;
    probe->AddRef();
    IDisplayNode* node = probe;
    const int arguments[] = {1, 2, 1, 2, 2, 2, 2, 2, 2};
    for (int slot = 3; slot <= 11; ++slot) {
        EXPECT_EQ(CallSlotWithZeros(node, slot, arguments[slot - 3]), Slot(slot))
            << "slot " << slot;
    }
    IDisplayPersist* persist = probe;
    const int persistArguments[] = {2, 2, 2, 1, 1};
    for (int slot = 3; slot <= 7; ++slot) {
        EXPECT_EQ(CallSlotWithZeros(persist, slot, persistArguments[slot - 3]), Slot(100 + slot));
    }
    probe->Release();
}

TEST_F(InterfaceSlotsTest, SchemeNodeSlotsEndWithTheDeletingDestructor) {
    auto* probe = new CSchemeProbe;
    ISchemeNode* scheme = probe;
    scheme->AddRef();
    const int arguments[] = {2, 1, 2, 1, 1, 2, 3};
    for (int slot = 3; slot <= 9; ++slot) {
        EXPECT_EQ(CallSlotWithZeros(scheme, slot, arguments[slot - 3]), Slot(slot))
            << "slot " << slot;
    }
    void* answered = nullptr;
    ASSERT_EQ(scheme->QueryInterface(IID_IDisplayNode, &answered), S_OK);
    EXPECT_EQ(answered, static_cast<void*>(scheme));
    scheme->Release();
    scheme->Release();
    EXPECT_EQ(CSchemeProbe::Live(), 0);

    // Slot 10 is the deleting destructor that Release uses.
    ISchemeNode* unreferenced = new CSchemeProbe;
    CallSlot<void>(unreferenced, 10);
    EXPECT_EQ(CSchemeProbe::Live(), 0);
}

} // namespace
