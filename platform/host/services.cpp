// Host service control manager calls: each hands its request to the machine's service table
// and turns its answer into the platform's result and last-error code.
#include "platform/host/services.h"

#include <cstring>

#include "platform/host/kernel.h"
#include "sim/machine.h"
#include "sim/service_table.h"

namespace {

sim::ServiceTable& Table() {
    return sim::Machine::Current().Services();
}

uintptr_t Value(SC_HANDLE handle) {
    return reinterpret_cast<uintptr_t>(handle);
}

BOOL Answer(uint32_t error) {
    SetLastError(error);
    return error == 0 ? TRUE : FALSE;
}

SC_HANDLE HandleAnswer(uint32_t error, uintptr_t handle) {
    SetLastError(error);
    return error == 0 ? reinterpret_cast<SC_HANDLE>(handle) : nullptr;
}

} // namespace

SC_HANDLE WINAPI OpenSCManagerA(LPCSTR machineName, LPCSTR databaseName, DWORD access) {
    uintptr_t handle = 0;
    uint32_t error = Table().OpenManager(machineName, databaseName, access, &handle);
    return HandleAnswer(error, handle);
}

SC_HANDLE WINAPI CreateServiceA(SC_HANDLE manager, LPCSTR serviceName, LPCSTR displayName,
                                DWORD access, DWORD serviceType, DWORD startType,
                                DWORD errorControl, LPCSTR binaryPathName, LPCSTR, LPDWORD tagId,
                                LPCSTR, LPCSTR, LPCSTR) {
    if (serviceName == nullptr) {
        return HandleAnswer(ERROR_INVALID_NAME, 0);
    }
    sim::ServiceConfig config;
    config.name = serviceName;
    config.displayName = displayName ? displayName : "";
    config.type = serviceType;
    config.startType = startType;
    config.errorControl = errorControl;
    config.imagePath = binaryPathName ? binaryPathName : "";
    // Tags belong to load-order groups, which the machine does not keep.
    if (tagId != nullptr) {
        return HandleAnswer(ERROR_INVALID_PARAMETER, 0);
    }
    uintptr_t handle = 0;
    uint32_t error = Table().Create(Value(manager), config, access, &handle);
    return HandleAnswer(error, handle);
}

SC_HANDLE WINAPI OpenServiceA(SC_HANDLE manager, LPCSTR serviceName, DWORD access) {
    uintptr_t handle = 0;
    uint32_t error = Table().Open(Value(manager), serviceName, access, &handle);
    return HandleAnswer(error, handle);
}

BOOL WINAPI StartServiceA(SC_HANDLE service, DWORD, LPCSTR*) {
    return Answer(Table().Start(Value(service)));
}

BOOL WINAPI ControlService(SC_HANDLE service, DWORD control, LPSERVICE_STATUS status) {
    if (status == nullptr) {
        return Answer(ERROR_INVALID_PARAMETER);
    }
    sim::ServiceStatusInfo info;
    uint32_t error = Table().Control(Value(service), control, &info);
    if (error == 0 || error == ERROR_INVALID_SERVICE_CONTROL || error == ERROR_SERVICE_NOT_ACTIVE) {
        std::memset(status, 0, sizeof *status);
        status->dwServiceType = info.type;
        status->dwCurrentState = info.state;
        status->dwControlsAccepted = info.controlsAccepted;
    }
    return Answer(error);
}

BOOL WINAPI DeleteService(SC_HANDLE service) {
    return Answer(Table().Delete(Value(service)));
}

BOOL WINAPI CloseServiceHandle(SC_HANDLE handle) {
    return Answer(Table().Close(Value(handle)));
}
