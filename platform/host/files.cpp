// Host file calls: files and file mappings. Paths in the machine's terms ("C:\..." or "\...")
// lie on the simulated machine's drive; other paths are host paths.
#include "platform/host/kernel.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/host/device_file_object.h"
#include "platform/host/handle_table.h"
#include "platform/host/mapping_object.h"
#include "sim/machine.h"

namespace {

std::shared_ptr<host::FileObject> FindFile(HANDLE handle) {
    return host::HandleTable::Instance().Find<host::FileObject>(handle,
                                                                host::KernelObject::Kind::File);
}

bool IsDeviceName(const char* name) {
    return std::strncmp(name, "\\\\.\\", 4) == 0;
}

} // namespace

HANDLE WINAPI CreateFileA(LPCSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES,
                          DWORD disposition, DWORD, HANDLE) {
    if (name == nullptr || name[0] == '\0') {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // "\\.\NAME" opens a device of the machine.
    if (IsDeviceName(name)) {
        return host::DeviceFileObject::Open(name);
    }
    DWORD error = 0;
    bool existed = false;
    std::shared_ptr<host::FileObject> file = host::FileObject::Open(
        sim::Machine::Current().HostPath(name), access & (GENERIC_READ | GENERIC_WRITE), share,
        disposition, &error, &existed);
    if (!file) {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE handle = host::HandleTable::Instance().Add(file);
    bool mayCreate = disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
    SetLastError(mayCreate && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

BOOL WINAPI ReadFile(HANDLE handle, LPVOID buffer, DWORD toRead, LPDWORD read, LPVOID overlapped) {
    if (read != nullptr) {
        *read = 0;
    }
    if (overlapped != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER); // only synchronous reads are offered
        return FALSE;
    }
    std::shared_ptr<host::FileObject> file = FindFile(handle);
    if (!file) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!(file->Access() & GENERIC_READ)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    DWORD done = 0;
    while (done < toRead) {
        ssize_t got = ::read(file->Descriptor(), static_cast<char*>(buffer) + done, toRead - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            SetLastError(host::FileObject::ErrorFromErrno(errno, file->HostPath()));
            return FALSE;
        }
        if (got == 0) {
            break; // end of file: success with fewer bytes
        }
        done += static_cast<DWORD>(got);
    }
    if (read != nullptr) {
        *read = done;
    }
    return TRUE;
}

BOOL WINAPI WriteFile(HANDLE handle, LPCVOID buffer, DWORD toWrite, LPDWORD written,
                      LPVOID overlapped) {
    if (written != nullptr) {
        *written = 0;
    }
    if (overlapped != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER); // only synchronous writes are offered
        return FALSE;
    }
    std::shared_ptr<host::FileObject> file = FindFile(handle);
    if (!file) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!(file->Access() & GENERIC_WRITE)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (DWORD fault = sim::Machine::Current().FileWriteFault(file->HostPath())) {
        SetLastError(fault);
        return FALSE;
    }
    DWORD done = 0;
    while (done < toWrite) {
        ssize_t put =
            ::write(file->Descriptor(), static_cast<const char*>(buffer) + done, toWrite - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put < 0) {
            SetLastError(host::FileObject::ErrorFromErrno(errno, file->HostPath()));
            if (written != nullptr) {
                *written = done;
            }
            return FALSE;
        }
        done += static_cast<DWORD>(put);
    }
    if (written != nullptr) {
        *written = done;
    }
    return TRUE;
}

DWORD WINAPI GetFileSize(HANDLE handle, LPDWORD sizeHigh) {
    std::shared_ptr<host::FileObject> file = FindFile(handle);
    struct stat info {};
    if (!file) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_FILE_SIZE;
    }
    if (fstat(file->Descriptor(), &info) != 0) {
        SetLastError(host::FileObject::ErrorFromErrno(errno, file->HostPath()));
        return INVALID_FILE_SIZE;
    }
    uint64_t size = static_cast<uint64_t>(info.st_size);
    if (sizeHigh != nullptr) {
        *sizeHigh = static_cast<DWORD>(size >> 32);
    }
    if (static_cast<DWORD>(size) == INVALID_FILE_SIZE) {
        SetLastError(ERROR_SUCCESS); // so that this size can be told from a failure
    }
    return static_cast<DWORD>(size);
}

BOOL WINAPI DeleteFileA(LPCSTR name) {
    if (name == nullptr || name[0] == '\0') {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (DWORD error = host::FileObject::Delete(sim::Machine::Current().HostPath(name))) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

HANDLE WINAPI CreateFileMappingA(HANDLE handle, LPSECURITY_ATTRIBUTES, DWORD protect,
                                 DWORD sizeHigh, DWORD sizeLow, LPCSTR name) {
    std::shared_ptr<host::FileObject> file;
    if (handle != INVALID_HANDLE_VALUE) {
        file = FindFile(handle);
        if (!file) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
    }
    uint64_t size = (static_cast<uint64_t>(sizeHigh) << 32) | sizeLow;
    auto make = [&]() -> std::shared_ptr<host::KernelObject> {
        DWORD error = 0;
        std::shared_ptr<host::MappingObject> made =
            host::MappingObject::Create(file, protect, size, &error);
        if (!made) {
            SetLastError(error);
        }
        return made;
    };
    host::HandleTable& table = host::HandleTable::Instance();
    bool existed = false;
    std::shared_ptr<host::KernelObject> mapping =
        table.OpenOrMake(name, host::KernelObject::Kind::Mapping, make, &existed);
    if (!mapping) {
        return nullptr;
    }
    HANDLE result = table.Add(mapping);
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return result;
}

LPVOID WINAPI MapViewOfFile(HANDLE handle, DWORD access, DWORD offsetHigh, DWORD offsetLow,
                            SIZE_T size) {
    auto mapping = host::HandleTable::Instance().Find<host::MappingObject>(
        handle, host::KernelObject::Kind::Mapping);
    if (!mapping) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    DWORD error = 0;
    uint64_t offset = (static_cast<uint64_t>(offsetHigh) << 32) | offsetLow;
    LPVOID view = mapping->MapView(access, offset, size, &error);
    if (view == nullptr) {
        SetLastError(error);
    }
    return view;
}

BOOL WINAPI UnmapViewOfFile(LPCVOID view) {
    if (DWORD error = host::MappingObject::UnmapView(view)) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}
