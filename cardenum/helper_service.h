// The service-control steps around the PCI helper driver's service "TZRPCI0". Each answers
// whether it succeeded and closes the service handles it opened; callers ignore the answer,
// since only the helper's device decides whether the PCI devices can be listed.
#pragma once

#include "platform/win32.h"

// The helper's service name, which is also its display name.
extern const char kHelperServiceName[];

// Installs the kernel-driver service on demand start with the driver image at imagePath; fails
// harmlessly when the service exists already.
bool InstallHelperService(SC_HANDLE manager, LPCSTR imagePath);
// Starts the service; fails harmlessly when it runs already.
bool StartHelperService(SC_HANDLE manager);
bool StopHelperService(SC_HANDLE manager);
// Marks the service for deletion; it goes once it is stopped and no handle is open on it.
bool RemoveHelperService(SC_HANDLE manager);
