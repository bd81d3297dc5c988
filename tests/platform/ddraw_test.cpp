// DirectDraw for the default device as the host and the platform answer it: the object and its
// second interface with their reference counts, the mode enumeration's descriptions and its
// callback protocol, and the refusals of DirectDrawCreate.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "platform/win32.h"
#include "tests/support/system_test.h"

namespace {

class DirectDrawTest : public SystemTest {};

struct Listed {
    std::vector<DDSURFACEDESC> modes;
    int stopAfter = -1; // the callback cancels after this many calls (-1: never)
};

HRESULT WINAPI Collect(LPDDSURFACEDESC description, LPVOID context) {
    auto* listed = static_cast<Listed*>(context);
    listed->modes.push_back(*description);
    return static_cast<int>(listed->modes.size()) == listed->stopAfter ? DDENUMRET_CANCEL
                                                                       : DDENUMRET_OK;
}

TEST_F(DirectDrawTest, SecondInterfaceListsEachModeOnceWithItsDescription) {
    IDirectDraw* first = nullptr;
    ASSERT_EQ(DirectDrawCreate(nullptr, &first, nullptr), DD_OK);
    ASSERT_NE(first, nullptr);
    IDirectDraw2* second = nullptr;
    ASSERT_EQ(first->QueryInterface(IID_IDirectDraw2, reinterpret_cast<void**>(&second)), S_OK);
    ASSERT_NE(second, nullptr);
    first->Release();

    Listed listed;
    ASSERT_EQ(second->EnumDisplayModes(0, nullptr, &listed, Collect), DD_OK);
    ASSERT_FALSE(listed.modes.empty());
    std::vector<std::tuple<DWORD, DWORD, DWORD>> seen;
    for (const DDSURFACEDESC& mode : listed.modes) {
        EXPECT_EQ(mode.dwSize, sizeof(DDSURFACEDESC));
        EXPECT_TRUE((mode.dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) == (DDSD_WIDTH | DDSD_HEIGHT));
        EXPECT_GT(mode.dwWidth, 0u);
        EXPECT_GT(mode.dwHeight, 0u);
        auto key = std::make_tuple(mode.dwWidth, mode.dwHeight, mode.ddpfPixelFormat.dwRGBBitCount);
        for (const auto& earlier : seen) {
            EXPECT_NE(earlier, key) << "a mode listed twice";
        }
        seen.push_back(key);
    }
    // The callback's cancel ends the enumeration.
    Listed stopped;
    stopped.stopAfter = 1;
    EXPECT_EQ(second->EnumDisplayModes(0, nullptr, &stopped, Collect), DD_OK);
    EXPECT_EQ(stopped.modes.size(), 1u);
    EXPECT_EQ(second->Release(), 0u);
}

TEST_F(DirectDrawTest, AddRefAndReleaseCountOnOneInterface) {
    IDirectDraw* object = nullptr;
    ASSERT_EQ(DirectDrawCreate(nullptr, &object, nullptr), DD_OK);
    EXPECT_EQ(object->AddRef(), 2u);
    EXPECT_EQ(object->Release(), 1u);
    EXPECT_EQ(object->Release(), 0u);
}

TEST_F(DirectDrawTest, CreateRefusesAnOuterObject) {
    IDirectDraw* object = nullptr;
    IDirectDraw* outer = nullptr;
    ASSERT_EQ(DirectDrawCreate(nullptr, &outer, nullptr), DD_OK);
    EXPECT_EQ(DirectDrawCreate(nullptr, &object, outer), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(object, nullptr);
    outer->Release();
}

} // namespace
