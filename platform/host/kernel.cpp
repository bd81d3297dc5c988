// Host kernel calls: the last-error code, closing and waiting on handles, the version query and
// the machine's folders.
#include "platform/host/kernel.h"

#include <cstring>
#include <string>

#include "platform/host/handle_table.h"
#include "platform/host/thread_activity.h"
#include "platform/host/thread_state.h"
#include "sim/machine.h"

namespace {

// Copies a folder name with a trailing backslash as asked; the platform's folder queries
// answer the length copied, or the size needed (terminator included) when the buffer is short.
DWORD CopyFolder(std::string folder, bool trailingBackslash, LPSTR buffer, DWORD size) {
    if (trailingBackslash && (folder.empty() || folder.back() != '\\')) {
        folder += '\\';
    }
    if (buffer == nullptr || size <= folder.size()) {
        return static_cast<DWORD>(folder.size() + 1);
    }
    std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return static_cast<DWORD>(folder.size());
}

} // namespace

DWORD WINAPI GetLastError() {
    return host::ThreadState::Current().lastError;
}

void WINAPI SetLastError(DWORD error) {
    host::ThreadState::Current().lastError = error;
}

BOOL WINAPI CloseHandle(HANDLE handle) {
    // The pseudo handle of the current process needs no closing.
    if (handle == INVALID_HANDLE_VALUE) {
        return TRUE;
    }
    if (!host::HandleTable::Instance().Remove(handle)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    std::shared_ptr<host::KernelObject> object = host::HandleTable::Instance().Find(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    DWORD self = host::ThreadState::Current().Id();
    // The time-out runs on the machine's virtual clock (see ThreadActivity).
    std::unique_lock<std::mutex> hold(host::KernelObject::Lock());
    DWORD result = WAIT_TIMEOUT;
    host::ThreadActivity::Instance().Wait(
        hold,
        [&] {
            result = object->TryWait(self);
            return result != WAIT_TIMEOUT;
        },
        milliseconds);
    if (result == WAIT_FAILED) {
        hold.unlock();
        SetLastError(ERROR_INVALID_HANDLE);
    }
    return result;
}

BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA info) {
    if (info == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const sim::PlatformVersion& version = sim::Machine::Current().Version();
    // The extended record is known to the NT line only.
    bool extended = info->dwOSVersionInfoSize == sizeof(OSVERSIONINFOEXA) &&
                    version.platformId == VER_PLATFORM_WIN32_NT;
    if (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA) && !extended) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    info->dwMajorVersion = version.major;
    info->dwMinorVersion = version.minor;
    info->dwPlatformId = version.platformId;
    // On the 9x line the build number's high word carries the major and minor version.
    info->dwBuildNumber = version.platformId == VER_PLATFORM_WIN32_WINDOWS
                              ? ((version.major & 0xFF) << 24) | ((version.minor & 0xFF) << 16) |
                                    (version.build & 0xFFFF)
                              : version.build;
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    std::strncpy(info->szCSDVersion, version.servicePack.c_str(), sizeof info->szCSDVersion - 1);
    if (extended) {
        auto* ex = reinterpret_cast<OSVERSIONINFOEXA*>(info);
        ex->wServicePackMajor = static_cast<WORD>(version.servicePackMajor);
        ex->wServicePackMinor = static_cast<WORD>(version.servicePackMinor);
        ex->wSuiteMask = 0;
        ex->wProductType = static_cast<BYTE>(version.productType);
        ex->wReserved = 0;
    }
    return TRUE;
}

UINT WINAPI GetWindowsDirectoryA(LPSTR buffer, UINT size) {
    return CopyFolder(sim::Machine::Current().WindowsDirectory(), false, buffer, size);
}

UINT WINAPI GetSystemDirectoryA(LPSTR buffer, UINT size) {
    return CopyFolder(sim::Machine::Current().SystemDirectory(), false, buffer, size);
}

DWORD WINAPI GetTempPathA(DWORD size, LPSTR buffer) {
    return CopyFolder(sim::Machine::Current().TempDirectory(), true, buffer, size);
}
