#include "sim/service_table.h"

#include <algorithm>
#include <atomic>

#include "sim/no_case.h"

namespace sim {
namespace {

// Access rights of service handles, and how the generic rights map onto them.
constexpr uint32_t kServiceStart = 0x0010;
constexpr uint32_t kServiceStop = 0x0020;
constexpr uint32_t kServicePauseContinue = 0x0040;
constexpr uint32_t kServiceInterrogate = 0x0080;
constexpr uint32_t kServiceUserDefinedControl = 0x0100;
constexpr uint32_t kServiceAllAccess = 0xF01FF;
constexpr uint32_t kDelete = 0x00010000;
constexpr uint32_t kGenericAll = 0x10000000;
constexpr uint32_t kGenericExecute = 0x20000000;
constexpr uint32_t kManagerCreateService = 0x0002;
constexpr uint32_t kManagerAllAccess = 0xF003F;

constexpr size_t kMaxNameLength = 256;

uint32_t ServiceAccess(uint32_t access) {
    if (access & kGenericAll) {
        access |= kServiceAllAccess;
    }
    if (access & kGenericExecute) {
        access |= kServiceStart | kServiceStop | kServicePauseContinue | kServiceInterrogate |
                  kServiceUserDefinedControl;
    }
    return access;
}

bool ValidName(const char* name) {
    if (name == nullptr || name[0] == '\0') {
        return false;
    }
    std::string text(name);
    return text.size() <= kMaxNameLength && text.find_first_of("/\\") == std::string::npos;
}

bool IsDriver(uint32_t type) {
    return type == kServiceKernelDriver || type == kServiceFileSystemDriver;
}

bool ValidType(uint32_t type) {
    if (IsDriver(type)) {
        return true;
    }
    uint32_t process = type & ~kServiceInteractive;
    return process == kServiceOwnProcess || process == kServiceShareProcess;
}

// Handle values are shared by every machine of the process, so a handle of an earlier machine
// never names something of this one.
uintptr_t NextHandleValue() {
    static std::atomic<uintptr_t> next{0x5C000};
    return next.fetch_add(4);
}

} // namespace

ServiceTable::ServiceTable() : imageExists_([](const std::string&) { return false; }) {}

uint32_t ServiceTable::Injected(ServiceCall call) {
    auto found = faults_.find(call);
    if (found == faults_.end() || found->second.times == 0) {
        return 0;
    }
    if (found->second.after > 0) {
        --found->second.after;
        return 0;
    }
    --found->second.times;
    return found->second.error;
}

uint32_t ServiceTable::Enter(ServiceCall call, uintptr_t handle, uint32_t right, Handle** held) {
    if (uint32_t error = Injected(call)) {
        return error;
    }
    *held = FindService(handle);
    if (*held == nullptr) {
        return error::kInvalidHandle;
    }
    return ((*held)->access & right) ? 0 : error::kAccessDenied;
}

ServiceTable::Handle* ServiceTable::FindManager(uintptr_t handle) {
    auto found = handles_.find(handle);
    return found == handles_.end() || found->second.service ? nullptr : &found->second;
}

ServiceTable::Handle* ServiceTable::FindService(uintptr_t handle) {
    auto found = handles_.find(handle);
    return found == handles_.end() || !found->second.service ? nullptr : &found->second;
}

std::shared_ptr<ServiceTable::Service> ServiceTable::Find(const std::string& name) const {
    for (const std::shared_ptr<Service>& service : services_) {
        if (SameNoCase(service->config.name, name)) {
            return service;
        }
    }
    return nullptr;
}

uintptr_t ServiceTable::AddHandle(uint32_t access, std::shared_ptr<Service> service) {
    uintptr_t value = NextHandleValue();
    if (service) {
        ++service->handles;
    }
    handles_[value] = Handle{access, std::move(service)};
    return value;
}

void ServiceTable::RemoveIfGone(const std::shared_ptr<Service>& service) {
    if (service->markedForDelete && service->handles == 0 && service->state == kStateStopped) {
        services_.erase(std::remove(services_.begin(), services_.end(), service), services_.end());
    }
}

uint32_t ServiceTable::OpenManager(const char* machineName, const char* database, uint32_t access,
                                   uintptr_t* handle) {
    std::lock_guard<std::mutex> hold(lock_);
    if (uint32_t error = Injected(ServiceCall::OpenManager)) {
        return error;
    }
    if (machineName != nullptr && machineName[0] != '\0') {
        return error::kRpcServerUnavailable; // the machine reaches no other machine
    }
    if (database != nullptr && !SameNoCase(database, "ServicesActive")) {
        return error::kDatabaseDoesNotExist;
    }
    if (access & kGenericAll) {
        access |= kManagerAllAccess;
    }
    *handle = AddHandle(access, nullptr);
    return 0;
}

uint32_t ServiceTable::Create(uintptr_t manager, const ServiceConfig& config, uint32_t access,
                              uintptr_t* handle) {
    std::lock_guard<std::mutex> hold(lock_);
    if (uint32_t error = Injected(ServiceCall::Create)) {
        return error;
    }
    Handle* owner = FindManager(manager);
    if (owner == nullptr) {
        return error::kInvalidHandle;
    }
    if (!(owner->access & kManagerCreateService)) {
        return error::kAccessDenied;
    }
    if (!ValidName(config.name.c_str()) || config.displayName.size() > kMaxNameLength) {
        return error::kInvalidName;
    }
    bool driver = IsDriver(config.type);
    if (!ValidType(config.type) || config.startType > kStartDisabled ||
        (!driver && config.startType < kStartAuto) || config.errorControl > 3 ||
        config.imagePath.empty()) {
        return error::kInvalidParameter;
    }
    if (std::shared_ptr<Service> existing = Find(config.name)) {
        return existing->markedForDelete ? error::kServiceMarkedForDelete : error::kServiceExists;
    }
    std::string display = config.displayName.empty() ? config.name : config.displayName;
    for (const std::shared_ptr<Service>& other : services_) {
        if (SameNoCase(other->config.displayName, display) ||
            SameNoCase(other->config.name, display)) {
            return error::kDuplicateServiceName;
        }
    }
    auto service = std::make_shared<Service>();
    service->config = config;
    service->config.displayName = display;
    services_.push_back(service);
    *handle = AddHandle(ServiceAccess(access), service);
    return 0;
}

uint32_t ServiceTable::Open(uintptr_t manager, const char* name, uint32_t access,
                            uintptr_t* handle) {
    std::lock_guard<std::mutex> hold(lock_);
    if (uint32_t error = Injected(ServiceCall::Open)) {
        return error;
    }
    if (FindManager(manager) == nullptr) {
        return error::kInvalidHandle;
    }
    if (!ValidName(name)) {
        return error::kInvalidName;
    }
    // A service marked for deletion can still be opened until it is gone.
    std::shared_ptr<Service> service = Find(name);
    if (!service) {
        return error::kServiceDoesNotExist;
    }
    *handle = AddHandle(ServiceAccess(access), service);
    return 0;
}

uint32_t ServiceTable::Start(uintptr_t handle) {
    std::lock_guard<std::mutex> hold(lock_);
    Handle* held = nullptr;
    if (uint32_t error = Enter(ServiceCall::Start, handle, kServiceStart, &held)) {
        return error;
    }
    Service& service = *held->service;
    if (service.state == kStateRunning) {
        return error::kServiceAlreadyRunning;
    }
    if (service.markedForDelete) {
        return error::kServiceMarkedForDelete;
    }
    if (service.config.startType == kStartDisabled) {
        return error::kServiceDisabled;
    }
    if (!imageExists_(service.config.imagePath)) {
        return IsDriver(service.config.type) ? error::kFileNotFound : error::kPathNotFound;
    }
    service.state = kStateRunning;
    if (observer_) {
        observer_(service.config, service.state);
    }
    return 0;
}

uint32_t ServiceTable::Control(uintptr_t handle, uint32_t control, ServiceStatusInfo* status) {
    std::lock_guard<std::mutex> hold(lock_);
    uint32_t needed = 0;
    if (control == kControlStop) {
        needed = kServiceStop;
    } else if (control == kControlPause || control == kControlContinue) {
        needed = kServicePauseContinue;
    } else if (control == kControlInterrogate) {
        needed = kServiceInterrogate;
    } else if (control >= 128 && control <= 255) {
        needed = kServiceUserDefinedControl;
    } else {
        return error::kInvalidParameter;
    }
    Handle* held = nullptr;
    if (uint32_t error = Enter(ServiceCall::Control, handle, needed, &held)) {
        return error;
    }
    Service& service = *held->service;
    auto report = [&] {
        if (status != nullptr) {
            status->type = service.config.type;
            status->state = service.state;
            status->controlsAccepted = service.state == kStateRunning ? kAcceptStop : 0;
        }
    };
    if (service.state != kStateRunning) {
        report();
        return error::kServiceNotActive;
    }
    if (control == kControlStop) {
        service.state = kStateStopped;
        if (observer_) {
            observer_(service.config, service.state);
        }
    } else if (control != kControlInterrogate) {
        report();
        return error::kInvalidServiceControl; // the services here accept only stop
    }
    report();
    return 0;
}

uint32_t ServiceTable::Delete(uintptr_t handle) {
    std::lock_guard<std::mutex> hold(lock_);
    Handle* held = nullptr;
    if (uint32_t error = Enter(ServiceCall::Delete, handle, kDelete, &held)) {
        return error;
    }
    if (held->service->markedForDelete) {
        return error::kServiceMarkedForDelete;
    }
    // The entry goes once the service is stopped and its last handle is closed.
    held->service->markedForDelete = true;
    return 0;
}

uint32_t ServiceTable::Close(uintptr_t handle) {
    std::lock_guard<std::mutex> hold(lock_);
    if (uint32_t error = Injected(ServiceCall::Close)) {
        return error;
    }
    auto found = handles_.find(handle);
    if (found == handles_.end()) {
        return error::kInvalidHandle;
    }
    std::shared_ptr<Service> service = found->second.service;
    handles_.erase(found);
    if (service) {
        --service->handles;
        RemoveIfGone(service);
    }
    return 0;
}

void ServiceTable::SetImageCheck(std::function<bool(const std::string&)> exists) {
    std::lock_guard<std::mutex> hold(lock_);
    imageExists_ = std::move(exists);
}

void ServiceTable::SetStateObserver(std::function<void(const ServiceConfig&, uint32_t)> observer) {
    std::lock_guard<std::mutex> hold(lock_);
    observer_ = std::move(observer);
}

void ServiceTable::Install(const ServiceConfig& config) {
    std::lock_guard<std::mutex> hold(lock_);
    auto service = std::make_shared<Service>();
    service->config = config;
    if (service->config.displayName.empty()) {
        service->config.displayName = config.name;
    }
    services_.push_back(service);
}

bool ServiceTable::Exists(const std::string& name) const {
    std::lock_guard<std::mutex> hold(lock_);
    return Find(name) != nullptr;
}

bool ServiceTable::Running(const std::string& name) const {
    std::lock_guard<std::mutex> hold(lock_);
    std::shared_ptr<Service> service = Find(name);
    return service && service->state == kStateRunning;
}

bool ServiceTable::MarkedForDelete(const std::string& name) const {
    std::lock_guard<std::mutex> hold(lock_);
    std::shared_ptr<Service> service = Find(name);
    return service && service->markedForDelete;
}

std::optional<ServiceConfig> ServiceTable::Config(const std::string& name) const {
    std::lock_guard<std::mutex> hold(lock_);
    std::shared_ptr<Service> service = Find(name);
    return service ? std::optional<ServiceConfig>(service->config) : std::nullopt;
}

size_t ServiceTable::OpenHandles() const {
    std::lock_guard<std::mutex> hold(lock_);
    return handles_.size();
}

void ServiceTable::Fail(ServiceCall call, uint32_t error, uint32_t after, uint32_t times) {
    std::lock_guard<std::mutex> hold(lock_);
    faults_[call] = Fault{error, after, times};
}

} // namespace sim
