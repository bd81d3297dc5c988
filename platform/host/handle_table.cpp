#include "platform/host/handle_table.h"
#include "platform/host/immortal.h"
#include "platform/host/kernel.h"

namespace host {

HandleTable& HandleTable::Instance() {
    return Immortal<HandleTable>();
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

std::shared_ptr<KernelObject>
HandleTable::OpenOrMake(const char* name, KernelObject::Kind kind,
                        const std::function<std::shared_ptr<KernelObject>()>& make, bool* existed) {
    *existed = false;
    if (name == nullptr || name[0] == '\0') {
        return make();
    }
    std::shared_ptr<KernelObject> object = Named(name, make, existed);
    if (object && object->GetKind() != kind) {
        SetLastError(ERROR_INVALID_HANDLE); // the name belongs to another kind of object
        return nullptr;
    }
    return object;
}

} // namespace host
