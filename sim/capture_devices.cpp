#include "sim/capture_devices.h"

#include <stdexcept>

#include "sim/no_case.h"

namespace sim {

CaptureDevices::CaptureDevices() {
    Category list;
    list.id = kCategoryListId;
    list.entry = std::make_shared<CaptureFilter>();
    list.entry->friendlyName = "ActiveMovie Filter Class Manager";
    list.entry->clsid = kCategoryListId;
    categories_.push_back(list);
    AddCategory(kCaptureCategory, kCaptureCategoryId);
    AddCategory(kCrossbarCategory, kCrossbarCategoryId);
}

CaptureDevices::Category& CaptureDevices::AddCategory(const std::string& name,
                                                      const std::string& id) {
    for (Category& category : categories_) {
        if (SameNoCase(category.id, id)) {
            return category;
        }
    }
    Category category;
    category.id = id;
    category.entry = std::make_shared<CaptureFilter>();
    category.entry->friendlyName = name;
    category.entry->clsid = id;
    categories_.front().filters.push_back(category.entry);
    categories_.push_back(category);
    return categories_.back();
}

const CaptureDevices::Category* CaptureDevices::FindCategory(const std::string& id) const {
    for (const Category& category : categories_) {
        if (SameNoCase(category.id, id)) {
            return &category;
        }
    }
    return nullptr;
}

std::shared_ptr<CaptureFilter> CaptureDevices::AddFilter(const std::string& category,
                                                         CaptureFilter filter) {
    for (Category& candidate : categories_) {
        if (candidate.entry->friendlyName == category) {
            candidate.filters.push_back(std::make_shared<CaptureFilter>(std::move(filter)));
            return candidate.filters.back();
        }
    }
    throw std::invalid_argument("no filter category named " + category);
}

std::shared_ptr<CaptureFilter> CaptureDevices::Find(const std::string& name) const {
    for (const Category& category : categories_) {
        if (category.entry->friendlyName == name) {
            return category.entry;
        }
        for (const auto& filter : category.filters) {
            if (filter->friendlyName == name) {
                return filter;
            }
        }
    }
    return nullptr;
}

void CaptureDevices::Fail(const std::string& name, CaptureCall call, int32_t result) {
    if (call == CaptureCall::kCreateDeviceEnumerator) {
        deviceEnumeratorFault_ = result;
        return;
    }
    std::shared_ptr<CaptureFilter> target = Find(name);
    if (!target) {
        throw std::invalid_argument("no filter or category named " + name);
    }
    target->faults[call] = result;
}

} // namespace sim
