// The device interfaces as a client's compiler sees them: each operation, called by name through
// the declaration, reaches the slot of its number, and the table has exactly the contract's slot
// count. The object behind the call is a bare table whose slot n answers 0x100 + n and takes the
// argument count of that slot (the platform's convention has the callee remove its arguments,
// so a declaration with the wrong count breaks the call under Wine).
#include <array>
#include <utility>
#include <vector>

#include "include/zvinterfaces.h"
#include "tests/support/system_test.h"

// One slot past an interface's last: it answers with the interface's slot count. Outside the
// anonymous namespace, so that the compiler cannot conclude that no class implements it.
template <class Interface> struct Counted : Interface {
    virtual HRESULT STDMETHODCALLTYPE PastTheEnd() = 0;
};

namespace {

constexpr HRESULT Slot(int n) {
    return 0x100 + n;
}

template <size_t> using Word = DWORD_PTR;

template <int Index, class Arguments> struct Answer;
template <int Index, size_t... I> struct Answer<Index, std::index_sequence<I...>> {
    static HRESULT STDMETHODCALLTYPE Call(void*, Word<I>...) { return Slot(Index); }
};

// A table of sizeof...(Counts) slots; slot n takes Counts[n] arguments. Slots 0 to 2 are never
// called here.
template <size_t... Counts> class FakeObject {
public:
    static constexpr size_t kSlots = sizeof...(Counts);
    FakeObject() : table_(Table(std::make_index_sequence<sizeof...(Counts)>())) {
        vtable_ = table_.data();
    }
    template <class Interface> Interface* As() { return reinterpret_cast<Interface*>(this); }

private:
    template <size_t... Index>
    static std::array<void*, sizeof...(Counts)> Table(std::index_sequence<Index...>) {
        return {reinterpret_cast<void*>(
            &Answer<static_cast<int>(Index), std::make_index_sequence<Counts>>::Call)...};
    }

    void** vtable_ = nullptr; // where an object keeps its table pointer
    std::array<void*, sizeof...(Counts)> table_;
};

// The calls go through the declarations onto an object that is only a table, which the vptr
// check of the undefined-behaviour sanitizer cannot recognise.
#if defined(__clang__)
#define NO_VPTR_CHECK __attribute__((no_sanitize("vptr")))
#else
#define NO_VPTR_CHECK
#endif

class DeviceInterfacesTest : public SystemTest {};

// Operation i answered as slot 3 + i; the one past the end as slot `slots`.
void ExpectEachSlotAnswers(const std::vector<HRESULT>& answers, int slots) {
    ASSERT_EQ(static_cast<int>(answers.size()), slots - 3 + 1);
    for (int i = 0; i < static_cast<int>(answers.size()); ++i) {
        EXPECT_EQ(answers[i], Slot(3 + i)) << "operation " << i;
    }
}

NO_VPTR_CHECK std::vector<HRESULT> MonitorDeviceAnswers(Counted<IMonitorDevice>* d) {
    LONG l = 0;
    DWORD w = 0;
    DWORD_PTR c = 0;
    BYTE b = 0;
    return {
        d->Detect(),
        d->GetColourDepth(&l),
        d->SetColourDepth(0, 0),
        d->EnumColourDepths(&l, &c, 0, 0),
        d->GetResolution(&l, &l),
        d->SetResolution(0, 0, 0),
        d->EnumResolutions(&l, &l, &c, 0),
        d->GetDirectDrawMode(&l, &l),
        d->SetDirectDrawMode(0, 0, 0),
        d->EnumDirectDrawModes(&w, &w, &w, 0),
        d->GetRefreshRate(&l, &b),
        d->SetRefreshRate(0, 0),
        d->EnumRefreshRates(&l, &c, 0, 0, 0),
        d->GetGamma(&l),
        d->SetGamma(0, 0),
        d->GetGammaRange(&l, &w),
        d->ReadGamma(),
        d->Reserved1(0, 0),
        d->Reserved2(0, 0, 0),
        d->GetPositionRange(&l, &l, &w),
        d->GetOutputMode(&w),
        d->SetOutputMode(0, 0),
        d->EnumOutputMode(&w, &w),
        d->MoveUp(0),
        d->MoveDown(0),
        d->MoveLeft(0),
        d->MoveRight(0),
        d->TestMoves(0, &w),
        d->ApplyGeometry(0),
        d->StoreGeometry(),
        d->SendPositionCommand(0),
        d->ShrinkWidth(0),
        d->GrowWidth(0),
        d->ShrinkHeight(0),
        d->GrowHeight(0),
        d->TestResizes(0, &w),
        d->SendGlobalValue(0),
        d->PastTheEnd(),
    };
}

TEST_F(DeviceInterfacesTest, MonitorDeviceHasFortySlots) {
    FakeObject<0, 0, 0, 0, 1, 2, 4, 2, 3, 4, 2, 3, 4, 2, 2, 5, 1, 2, 2, 0, 2, 3, 3, 1, 2, 2, 1, 1,
               1, 1, 2, 1, 0, 1, 1, 1, 1, 1, 2, 1, 0>
        object;
    static_assert(decltype(object)::kSlots == 40 + 1);
    ExpectEachSlotAnswers(MonitorDeviceAnswers(object.As<Counted<IMonitorDevice>>()), 40);
}

NO_VPTR_CHECK std::vector<HRESULT> FlatPanelDeviceAnswers(Counted<IFlatPanelDevice>* d) {
    LONG l = 0;
    DWORD w = 0;
    DWORD_PTR c = 0;
    BYTE b = 0;
    return {
        d->Detect(),
        d->GetMaxResolution(&l, &l),
        d->SetScaling(0, 0),
        d->GetScaling(&l),
        d->Reserved1(0, 0),
        d->SetOrientation(0, 0),
        d->GetOrientation(&l),
        d->Reserved2(0, 0),
        d->GetOutputMode(&w),
        d->SetOutputMode(0, 0),
        d->EnumOutputMode(&w, &w),
        d->MoveUp(0),
        d->MoveDown(0),
        d->MoveLeft(0),
        d->MoveRight(0),
        d->Reserved3(0),
        d->ReadPanelSettings(),
        d->ApplyPanelSettings(0),
        d->GetRefreshRate(&l, &b),
        d->SetRefreshRate(0, 0),
        d->EnumRefreshRates(&l, &c, 0, 0, 0),
        d->GetGamma(&l),
        d->SetGamma(0, 0),
        d->GetGammaRange(&l, &w),
        d->GetColourDepth(&l),
        d->SetColourDepth(0, 0),
        d->EnumColourDepths(&l, &c, 0, 0),
        d->GetResolution(&l, &l),
        d->SetResolution(0, 0, 0),
        d->EnumResolutions(&l, &l, &c, 0),
        d->Reserved4(0, 0),
        d->Reserved5(0, 0, 0),
        d->Reserved6(0, 0, 0, 0),
        d->HasOrientation(),
        d->HasScaling(),
        d->IsPositionSupported(),
        d->HasGamma(),
        d->LCDFunction(0, &l),
        d->PastTheEnd(),
    };
}

TEST_F(DeviceInterfacesTest, FlatPanelDeviceHasFortyOneSlots) {
    FakeObject<0, 0, 0, 0, 2, 2, 1, 2, 2, 1, 2, 1, 2, 2, 1, 1, 1, 1, 1, 0, 1, 2, 2, 5, 1, 2, 2, 1,
               2, 4, 2, 3, 4, 2, 3, 4, 0, 0, 0, 0, 2, 0>
        object;
    static_assert(decltype(object)::kSlots == 41 + 1);
    ExpectEachSlotAnswers(FlatPanelDeviceAnswers(object.As<Counted<IFlatPanelDevice>>()), 41);
}

NO_VPTR_CHECK std::vector<HRESULT> TvOutDeviceAnswers(Counted<ITvOutDevice>* d) {
    LONG l = 0;
    DWORD w = 0;
    return {
        d->Detect(),
        d->GetMaxResolution(&l, &l),
        d->GetBrightness(&l),
        d->SetBrightness(0, 0),
        d->GetBrightnessRange(&l, &w),
        d->GetContrast(&l),
        d->SetContrast(0, 0),
        d->GetContrastRange(&l, &w),
        d->GetSaturation(&l),
        d->SetSaturation(0, 0),
        d->GetSaturationRange(&l, &w),
        d->GetHue(&l),
        d->SetHue(0, 0),
        d->GetHueRange(&l, &w),
        d->GetGamma(&l),
        d->SetGamma(0, 0),
        d->GetGammaRange(&l, &w),
        d->GetSharpness(&l),
        d->SetSharpness(0, 0),
        d->GetSharpnessRange(&l, &w),
        d->GetSignal(&w),
        d->SetSignal(0, 0),
        d->EnumSignal(&w, &w),
        d->GetSystem(&w),
        d->SetSystem(0, 0),
        d->EnumSystem(&w, &w),
        d->GetScanMode(&w),
        d->SetScanMode(0, 0),
        d->EnumScanMode(&w, &w),
        d->GetFlickerFilter(&l),
        d->SetFlickerFilter(0, 0),
        d->GetFlickerFilterRange(&l, &w),
        d->MoveUp(0),
        d->MoveDown(0),
        d->MoveLeft(0),
        d->MoveRight(0),
        d->ApplyAdjustments(),
        d->ReadAdjustments(),
        d->SendPositionCommand(0),
        d->IsPositionSupported(),
        d->Reserved1(0, 0),
        d->Reserved2(0, 0, 0),
        d->GetPositionRange(&l, &l, &w),
        d->Reserved3(0),
        d->Reserved4(0),
        d->GetOutputMode(&w),
        d->SetOutputMode(0, 0),
        d->EnumOutputMode(&w, &w),
        d->Reserved5(0),
        d->Reserved6(0, 0),
        d->Reserved7(0, 0, 0, 0),
        d->Reserved8(0, 0),
        d->Reserved9(0, 0, 0),
        d->Reserved10(0, 0, 0, 0),
        d->Reserved11(0, 0),
        d->Reserved12(0, 0, 0),
        d->Reserved13(0, 0, 0, 0),
        d->SendTvCommand(0, &l, &l),
        d->PastTheEnd(),
    };
}

TEST_F(DeviceInterfacesTest, TvOutDeviceHasSixtyOneSlots) {
    FakeObject<0, 0, 0, 0, 2, 1, 2, 2, 1, 2, 2, 1, 2, 2, 1, 2, 2, 1, 2, 2, 1, 2, 2, 1, 2, 2, 1, 2,
               2, 1, 2, 2, 1, 2, 2, 1, 1, 1, 1, 0, 0, 1, 0, 2, 3, 3, 1, 1, 1, 2, 2, 1, 2, 4, 2, 3,
               4, 2, 3, 4, 3, 0>
        object;
    static_assert(decltype(object)::kSlots == 61 + 1);
    ExpectEachSlotAnswers(TvOutDeviceAnswers(object.As<Counted<ITvOutDevice>>()), 61);
}

NO_VPTR_CHECK std::vector<HRESULT> VideoInDeviceAnswers(Counted<IVideoInDevice>* d) {
    LONG l = 0;
    DWORD w = 0;
    return {
        d->Detect(),
        d->GetBrightness(&l),
        d->SetBrightness(0, 0),
        d->GetBrightnessRange(&l, &w),
        d->GetContrast(&l),
        d->SetContrast(0, 0),
        d->GetContrastRange(&l, &w),
        d->GetSaturation(&l),
        d->SetSaturation(0, 0),
        d->GetSaturationRange(&l, &w),
        d->GetSignal(&w),
        d->SetSignal(0, 0),
        d->EnumSignal(&w, &w),
        d->GetSystem(&w),
        d->SetSystem(0, 0),
        d->EnumSystem(&w, &w),
        d->GetHue(&l),
        d->SetHue(0, 0),
        d->GetHueRange(&l, &w),
        d->Reserved1(0),
        d->ReadAdjustments(),
        d->ApplyAdjustments(),
        d->PastTheEnd(),
    };
}

TEST_F(DeviceInterfacesTest, VideoInDeviceHasTwentyFiveSlots) {
    FakeObject<0, 0, 0, 0, 1, 2, 2, 1, 2, 2, 1, 2, 2, 1, 2, 2, 1, 2, 2, 1, 2, 2, 1, 0, 0, 0> object;
    static_assert(decltype(object)::kSlots == 25 + 1);
    ExpectEachSlotAnswers(VideoInDeviceAnswers(object.As<Counted<IVideoInDevice>>()), 25);
}

} // namespace
