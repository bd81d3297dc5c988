// The host's count of the registry calls of the process, for its benchmarks and tests; not part
// of the platform's calls, so platform/win32.h does not declare it.
#pragma once

#include "platform/host/types.h"

// The registry calls of platform/host/registry.h made in this process (a call that another one
// makes for it, as RegEnumKeyA does, counts once).
TZR_HOST_API unsigned long long HostRegistryCallCount();
