// The machine's service control manager: its table of installed services and the handles open
// on it. It answers as the platform's manager documents: names are compared without regard to
// case, a service marked for deletion stays until it is stopped and its last handle is closed,
// and each call answers 0 or the platform's error code. A service starts when its image is on
// the machine (SetImageCheck); it then runs until it is stopped.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sim/platform_errors.h"

namespace sim {

// Service types, start types, states and controls with the platform's values.
constexpr uint32_t kServiceKernelDriver = 0x01;
constexpr uint32_t kServiceFileSystemDriver = 0x02;
constexpr uint32_t kServiceOwnProcess = 0x10;
constexpr uint32_t kServiceShareProcess = 0x20;
constexpr uint32_t kServiceInteractive = 0x100;
constexpr uint32_t kStartAuto = 2; // below it: boot and system start, for drivers only
constexpr uint32_t kStartDisabled = 4;
constexpr uint32_t kStateStopped = 1;
constexpr uint32_t kStateRunning = 4;
constexpr uint32_t kControlStop = 1;
constexpr uint32_t kControlPause = 2;
constexpr uint32_t kControlContinue = 3;
constexpr uint32_t kControlInterrogate = 4;
constexpr uint32_t kAcceptStop = 1;

// The calls a fault can be set on.
enum class ServiceCall { OpenManager, Create, Open, Start, Control, Delete, Close };

struct ServiceConfig {
    std::string name;
    std::string displayName;
    uint32_t type = kServiceKernelDriver;
    uint32_t startType = 3;    // on demand
    uint32_t errorControl = 1; // normal
    std::string imagePath;
};

// What a status query answers (the platform's SERVICE_STATUS without the wait fields).
struct ServiceStatusInfo {
    uint32_t type = 0;
    uint32_t state = kStateStopped;
    uint32_t controlsAccepted = 0;
};

class ServiceTable {
public:
    ServiceTable();
    ServiceTable(const ServiceTable&) = delete;
    ServiceTable& operator=(const ServiceTable&) = delete;

    // Handles are plain numbers here, never 0 and never reused in the process.
    uint32_t OpenManager(const char* machineName, const char* database, uint32_t access,
                         uintptr_t* handle);
    uint32_t Create(uintptr_t manager, const ServiceConfig& config, uint32_t access,
                    uintptr_t* handle);
    uint32_t Open(uintptr_t manager, const char* name, uint32_t access, uintptr_t* handle);
    uint32_t Start(uintptr_t service);
    // The status is filled on success and when the answer is "not active" or "cannot accept".
    uint32_t Control(uintptr_t service, uint32_t control, ServiceStatusInfo* status);
    uint32_t Delete(uintptr_t service);
    // A failed close (a fault) leaves the handle open.
    uint32_t Close(uintptr_t handle);

    // Whether an image path names a file of the machine (given by the machine).
    void SetImageCheck(std::function<bool(const std::string& imagePath)> exists);
    // Told of each start and stop of a service, with the table's lock held: it must not call
    // back into the table.
    void
    SetStateObserver(std::function<void(const ServiceConfig& config, uint32_t state)> observer);

    // For builders and tests: an installed service (stopped), whether a service is in the
    // table, its configuration and state, and how many handles are open on the manager.
    void Install(const ServiceConfig& config);
    bool Exists(const std::string& name) const;
    bool Running(const std::string& name) const;
    bool MarkedForDelete(const std::string& name) const;
    std::optional<ServiceConfig> Config(const std::string& name) const;
    size_t OpenHandles() const;

    // Fault injection: the call succeeds `after` more times, then fails `times` times with the
    // error code, changing nothing.
    void Fail(ServiceCall call, uint32_t error, uint32_t after = 0, uint32_t times = 1);

private:
    struct Service {
        ServiceConfig config;
        uint32_t state = kStateStopped;
        bool markedForDelete = false;
        size_t handles = 0;
    };
    struct Handle {
        uint32_t access = 0;
        std::shared_ptr<Service> service; // null for a manager handle
    };
    struct Fault {
        uint32_t error = 0;
        uint32_t after = 0;
        uint32_t times = 0;
    };

    uint32_t Injected(ServiceCall call);
    // What every call on a service handle checks first: a fault, the handle, the right.
    uint32_t Enter(ServiceCall call, uintptr_t handle, uint32_t right, Handle** held);
    Handle* FindManager(uintptr_t handle);
    Handle* FindService(uintptr_t handle);
    std::shared_ptr<Service> Find(const std::string& name) const;
    uintptr_t AddHandle(uint32_t access, std::shared_ptr<Service> service);
    void RemoveIfGone(const std::shared_ptr<Service>& service);

    mutable std::mutex lock_;
    std::vector<std::shared_ptr<Service>> services_;
    std::map<uintptr_t, Handle> handles_;
    std::map<ServiceCall, Fault> faults_;
    std::function<bool(const std::string&)> imageExists_;
    std::function<void(const ServiceConfig&, uint32_t)> observer_;
};

} // namespace sim
