// The one table of kernel handles of the process: mutexes, threads, files and file mappings all
// get their handles here, and named objects share one name space, as on the platform. Handle
// values are never reused, so a stale handle finds nothing rather than someone else's object.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/host/kernel_object.h"

namespace host {

class HandleTable {
public:
    static HandleTable& Instance();

    HANDLE Add(std::shared_ptr<KernelObject> object);
    // The object behind a handle, or null.
    std::shared_ptr<KernelObject> Find(HANDLE handle) const;
    // The object behind a handle if it is of the kind asked for, or null.
    template <class T> std::shared_ptr<T> Find(HANDLE handle, KernelObject::Kind kind) const {
        std::shared_ptr<KernelObject> object = Find(handle);
        if (!object || object->GetKind() != kind) {
            return nullptr;
        }
        return std::static_pointer_cast<T>(object);
    }
    // Forgets a handle; false when it was not open.
    bool Remove(HANDLE handle);

    // The object a create call for a `kind` of object hands out: without a name (null or
    // empty) a new one from make(); with one, the object that already carries the name
    // (*existed set), or a new one from make(), which then carries it for as long as it lives
    // (named objects of every kind share one name space). Null when make() fails (make() sets
    // the error) or, with ERROR_INVALID_HANDLE set, when the name belongs to an object of
    // another kind.
    std::shared_ptr<KernelObject>
    OpenOrMake(const char* name, KernelObject::Kind kind,
               const std::function<std::shared_ptr<KernelObject>()>& make, bool* existed);

private:
    std::shared_ptr<KernelObject> Named(const std::string& name,
                                        const std::function<std::shared_ptr<KernelObject>()>& make,
                                        bool* existed);

    mutable std::mutex lock_;
    std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects_;
    std::map<std::string, std::weak_ptr<KernelObject>> names_;
    uintptr_t next_ = 0x10;
};

} // namespace host
