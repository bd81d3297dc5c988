#include "platform/host/handle_table.h"

namespace host {

HandleTable& HandleTable::Instance() {
    static HandleTable table;
    return table;
}

HANDLE HandleTable::Add(std::shared_ptr<KernelObject> object) {
    std::lock_guard<std::mutex> hold(lock_);
    uintptr_t value = next_;
    next_ += 4;
    objects_[value] = std::move(object);
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> HandleTable::Find(HANDLE handle) const {
    std::lock_guard<std::mutex> hold(lock_);
    auto found = objects_.find(reinterpret_cast<uintptr_t>(handle));
    return found == objects_.end() ? nullptr : found->second;
}

bool HandleTable::Remove(HANDLE handle) {
    std::shared_ptr<KernelObject> released; // destroyed after the lock is given back
    std::lock_guard<std::mutex> hold(lock_);
    auto found = objects_.find(reinterpret_cast<uintptr_t>(handle));
    if (found == objects_.end()) {
        return false;
    }
    released = std::move(found->second);
    objects_.erase(found);
    return true;
}

std::shared_ptr<KernelObject>
HandleTable::Named(const std::string& name,
                   const std::function<std::shared_ptr<KernelObject>()>& make, bool* existed) {
    std::lock_guard<std::mutex> hold(lock_);
    if (std::shared_ptr<KernelObject> object = names_[name].lock()) {
        *existed = true;
        return object;
    }
    *existed = false;
    std::shared_ptr<KernelObject> object = make();
    if (object) {
        names_[name] = object;
    }
    return object;
}

} // namespace host
