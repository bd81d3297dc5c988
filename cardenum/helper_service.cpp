#include "cardenum/helper_service.h"

#include "foundation/scoped_handle.h"

const char kHelperServiceName[] = "TZRPCI0";

bool InstallHelperService(SC_HANDLE manager, LPCSTR imagePath) {
    CServiceHandle service(CreateServiceA(manager, kHelperServiceName, kHelperServiceName,
                                          SERVICE_ALL_ACCESS, SERVICE_KERNEL_DRIVER,
                                          SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL, imagePath,
                                          nullptr, nullptr, nullptr, nullptr, nullptr));
    return service.IsValid();
}

bool StartHelperService(SC_HANDLE manager) {
    CServiceHandle service(OpenServiceA(manager, kHelperServiceName, SERVICE_ALL_ACCESS));
    return service.IsValid() && StartServiceA(service.Get(), 0, nullptr);
}

bool StopHelperService(SC_HANDLE manager) {
    CServiceHandle service(OpenServiceA(manager, kHelperServiceName, SERVICE_ALL_ACCESS));
    SERVICE_STATUS status{};
    return service.IsValid() && ControlService(service.Get(), SERVICE_CONTROL_STOP, &status);
}

bool RemoveHelperService(SC_HANDLE manager) {
    CServiceHandle service(OpenServiceA(manager, kHelperServiceName, SERVICE_ALL_ACCESS));
    return service.IsValid() && DeleteService(service.Get());
}
