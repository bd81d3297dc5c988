// DirectDraw on the host over the simulated primary display: the modes it lists and filters,
// mode changes through the display and their restore, the machine's count of live objects and
// an injected failure of DirectDrawCreate.
#include <vector>

#include "platform/win32.h"
#include "sim/display_driver.h"
#include "sim/display_set.h"
#include "sim/machine.h"
#include "sim/machine_builder.h"
#include "tests/support/system_test.h"

namespace {

class DirectDrawSimTest : public SystemTest {
protected:
    // A DirectDraw object's second interface; the test releases it.
    IDirectDraw2* Make() {
        IDirectDraw* first = nullptr;
        EXPECT_EQ(DirectDrawCreate(nullptr, &first, nullptr), DD_OK);
        if (first == nullptr) {
            return nullptr;
        }
        first->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&directDraw_));
        first->Release();
        return directDraw_;
    }
    static sim::DisplayDriver& Display() { return *sim::Machine::Current().Displays().Display(1); }

    IDirectDraw2* directDraw_ = nullptr;
};

struct Mode {
    DWORD width, height, bits;
    bool operator==(const Mode&) const = default;
};

HRESULT WINAPI Collect(LPDDSURFACEDESC description, LPVOID context) {
    static_cast<std::vector<Mode>*>(context)->push_back(
        {description->dwWidth, description->dwHeight, description->ddpfPixelFormat.dwRGBBitCount});
    return DDENUMRET_OK;
}

TEST_F(DirectDrawSimTest, ListsEachSizeAndDepthOfTheDisplayOnceAndFilters) {
    sim::DisplayLayout layout;
    layout.modes = {{640, 480, 8, 60, false},
                    {640, 480, 8, 75, false},
                    {800, 600, 16, 60, false},
                    {800, 600, 32, 60, false}};
    layout.current = layout.modes[2];
    sim::MachineBuilder().Display(layout).Install();
    IDirectDraw2* dd = Make();
    ASSERT_NE(dd, nullptr);
    std::vector<Mode> all;
    EXPECT_EQ(dd->EnumDisplayModes(0, nullptr, &all, Collect), DD_OK);
    EXPECT_EQ(all, (std::vector<Mode>{{640, 480, 8}, {800, 600, 16}, {800, 600, 32}}));
    DDSURFACEDESC filter{};
    filter.dwSize = sizeof filter;
    filter.dwFlags = DDSD_WIDTH | DDSD_PIXELFORMAT;
    filter.dwWidth = 800;
    filter.ddpfPixelFormat.dwRGBBitCount = 32;
    std::vector<Mode> filtered;
    EXPECT_EQ(dd->EnumDisplayModes(0, &filter, &filtered, Collect), DD_OK);
    EXPECT_EQ(filtered, (std::vector<Mode>{{800, 600, 32}}));
    filter.dwSize = 4;
    EXPECT_EQ(dd->EnumDisplayModes(0, &filter, &filtered, Collect), DDERR_INVALIDPARAMS);
    EXPECT_EQ(dd->EnumDisplayModes(0, nullptr, nullptr, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(dd->Release(), 0u);
}

TEST_F(DirectDrawSimTest, SetDisplayModeChangesTheDisplayUntilRestoredOrReleased) {
    sim::MachineBuilder().FamilyDisplay().Install(); // 1024x768, 16 bits, 60 Hz
    const sim::DisplayMode start = Display().CurrentMode();
    IDirectDraw2* dd = Make();
    ASSERT_NE(dd, nullptr);
    EXPECT_EQ(dd->SetDisplayMode(800, 600, 32, 75, 0), DD_OK);
    EXPECT_EQ(Display().CurrentMode(), (sim::DisplayMode{800, 600, 32, 75, false}));
    EXPECT_EQ(Display().RegistryMode(), start) << "the stored mode is left alone";
    EXPECT_EQ(dd->SetDisplayMode(640, 480, 16, 0, 0), DD_OK); // the driver's rate
    EXPECT_EQ(dd->SetDisplayMode(799, 600, 16, 0, 0), DDERR_INVALIDMODE);
    EXPECT_EQ(dd->SetDisplayMode(0, 600, 16, 0, 0), DDERR_INVALIDPARAMS);
    EXPECT_EQ(dd->RestoreDisplayMode(), DD_OK);
    EXPECT_EQ(Display().CurrentMode(), start) << "back to the mode before the first change";
    EXPECT_EQ(dd->RestoreDisplayMode(), DD_OK);
    EXPECT_EQ(dd->SetDisplayMode(800, 600, 16, 0, 0), DD_OK);
    EXPECT_EQ(dd->Release(), 0u);
    EXPECT_EQ(Display().CurrentMode(), start) << "the last Release restores the mode";
}

TEST_F(DirectDrawSimTest, TheMachineCountsLiveObjects) {
    sim::MachineBuilder().FamilyDisplay().Install();
    sim::DisplaySet& displays = sim::Machine::Current().Displays();
    IDirectDraw2* dd = Make();
    ASSERT_NE(dd, nullptr);
    EXPECT_EQ(displays.DirectDrawObjects(), 1);
    dd->AddRef();
    EXPECT_EQ(dd->Release(), 1u);
    EXPECT_EQ(displays.DirectDrawObjects(), 1);
    EXPECT_EQ(dd->Release(), 0u);
    EXPECT_EQ(displays.DirectDrawObjects(), 0);
}

TEST_F(DirectDrawSimTest, CreateAnswersAnInjectedFailureAndAnotherDevice) {
    sim::MachineBuilder().FamilyDisplay().Install();
    sim::Machine::Current().Displays().FailDirectDrawCreate(DDERR_GENERIC);
    IDirectDraw* object = reinterpret_cast<IDirectDraw*>(1);
    EXPECT_EQ(DirectDrawCreate(nullptr, &object, nullptr), DDERR_GENERIC);
    EXPECT_EQ(object, nullptr);
    sim::Machine::Current().Displays().FailDirectDrawCreate(0);
    GUID device = IID_IDirectDraw;
    EXPECT_EQ(DirectDrawCreate(&device, &object, nullptr), DDERR_INVALIDPARAMS);
    EXPECT_EQ(sim::Machine::Current().Displays().DirectDrawObjects(), 0);
}

} // namespace
