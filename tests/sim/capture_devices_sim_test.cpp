// The machine's filter categories as a builder lays them out.
#include <gtest/gtest.h>

#include <stdexcept>

#include "sim/capture_devices.h"
#include "sim/machine_builder.h"

namespace {

using sim::CaptureCall;
using sim::CaptureDevices;
using sim::CaptureFilter;

TEST(CaptureDevicesSimTest, CategoriesAreListedOnceAndFoundByAnyCaseOfTheirId) {
    sim::Machine& machine =
        sim::MachineBuilder()
            .FilterCategory("Video Capture Sources", "{860BB310-5D01-11D0-BD3B-00A0C911CE86}")
            .FilterCategory("Again", "{860bb310-5d01-11d0-bd3b-00a0c911ce86}")
            .CaptureDevice(CaptureFilter::Capture("TZR Video Capture", 7))
            .Install();
    CaptureDevices& devices = machine.Capture();
    EXPECT_TRUE(devices.Installed());
    const CaptureDevices::Category* list = devices.FindCategory(CaptureDevices::kCategoryListId);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->filters.size(), 3u); // the two streaming categories and the one added
    EXPECT_EQ(list->filters[2]->friendlyName, "Video Capture Sources");
    const CaptureDevices::Category* capture =
        devices.FindCategory("{65e8773d-8f56-11d0-a3b9-00a0c9223196}");
    ASSERT_NE(capture, nullptr);
    ASSERT_EQ(capture->filters.size(), 1u);
    EXPECT_EQ(capture->filters[0], devices.Find("TZR Video Capture"));
    EXPECT_EQ(devices.Find(CaptureDevices::kCrossbarCategory), list->filters[1]);
    EXPECT_EQ(devices.Find("Absent"), nullptr);
}

TEST(CaptureDevicesSimTest, FaultsNeedAFilterOrCategoryByThatName) {
    sim::MachineBuilder builder;
    builder.CaptureDevice(CaptureFilter::Capture("TZR Video Capture", 7));
    EXPECT_THROW(builder.Filter("No Such Category", CaptureFilter::Crossbar("x")),
                 std::invalid_argument);
    EXPECT_THROW(builder.FailCaptureCall("Absent", CaptureCall::kProcAmpSet, 1),
                 std::invalid_argument);
    builder.FailCaptureCall("TZR Video Capture", CaptureCall::kProcAmpSet, -5)
        .FailCaptureCall(CaptureDevices::kCaptureCategory, CaptureCall::kCreateClassEnumerator, -6);
    sim::Machine& machine = builder.Install();
    EXPECT_EQ(machine.Capture().Find("TZR Video Capture")->Fault(CaptureCall::kProcAmpSet), -5);
    EXPECT_EQ(machine.Capture().Find("TZR Video Capture")->Fault(CaptureCall::kProcAmpGet), 0);
    EXPECT_EQ(machine.Capture()
                  .Find(CaptureDevices::kCaptureCategory)
                  ->Fault(CaptureCall::kCreateClassEnumerator),
              -6);
}

} // namespace
