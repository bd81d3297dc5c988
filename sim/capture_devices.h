// The machine's DirectShow side: whether the runtime is installed, its filter categories with
// the filters each lists, faults of the calls that reach them, and a count of the live host
// objects that stand for them, so that a test can tell a reference that was never released.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/capture_filter.h"
#include "sim/live_count.h"

namespace sim {

class CaptureDevices {
public:
    // The category of categories and the two streaming-driver categories every machine lists.
    static constexpr const char* kCategoryListId = "{DA4E3DA0-D07D-11D0-BD50-00A0C911CE86}";
    static constexpr const char* kCaptureCategory = "WDM Streaming Capture Devices";
    static constexpr const char* kCaptureCategoryId = "{65E8773D-8F56-11D0-A3B9-00A0C9223196}";
    static constexpr const char* kCrossbarCategory = "WDM Streaming Crossbar Devices";
    static constexpr const char* kCrossbarCategoryId = "{A799A801-A46D-11D0-A18C-00A02401DCD4}";

    struct Category {
        std::string id;                       // class-id text of the category
        std::shared_ptr<CaptureFilter> entry; // how the category list shows it
        std::vector<std::shared_ptr<CaptureFilter>> filters;
    };

    CaptureDevices();

    // Without the runtime the system device enumerator is not a registered class.
    bool Installed() const { return installed_; }
    void SetInstalled(bool installed) { installed_ = installed; }

    // Adds a category (listed in the category list) and returns it; an existing one by that id
    // is returned as it is.
    Category& AddCategory(const std::string& name, const std::string& id);
    // The category with this class-id text (any case), or null; the category list is one too.
    const Category* FindCategory(const std::string& id) const;
    // Adds a filter to the category with this name and returns its state.
    std::shared_ptr<CaptureFilter> AddFilter(const std::string& category, CaptureFilter filter);
    // The filter or category entry with this friendly name, or null.
    std::shared_ptr<CaptureFilter> Find(const std::string& name) const;

    // Makes a call fail with the result code: on the filter or category of that friendly name,
    // or, for kCreateDeviceEnumerator, on the machine (empty name).
    void Fail(const std::string& name, CaptureCall call, int32_t result);
    int32_t DeviceEnumeratorFault() const { return deviceEnumeratorFault_; }

    // Host objects (enumerators, monikers, property bags, filters) alive now. Each holds the
    // counter, so it stays valid even if the machine goes first.
    long LiveObjects() const { return live_.Now(); }
    const std::shared_ptr<std::atomic<long>>& LiveCounter() const { return live_.Shared(); }

private:
    bool installed_ = true;
    int32_t deviceEnumeratorFault_ = 0;
    std::vector<Category> categories_; // the category list first
    LiveCount live_;
};

} // namespace sim
