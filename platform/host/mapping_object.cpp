#include "platform/host/mapping_object.h"

#include <cerrno>
#include <map>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {
namespace {

// The platform maps views at multiples of its allocation granularity.
constexpr uint64_t kAllocationGranularity = 0x10000;

struct View {
    size_t length;
    std::shared_ptr<MappingObject> mapping;
};

std::mutex& ViewsLock() {
    static std::mutex lock;
    return lock;
}

std::map<uintptr_t, View>& Views() {
    static std::map<uintptr_t, View> views;
    return views;
}

} // namespace

std::shared_ptr<MappingObject> MappingObject::Create(std::shared_ptr<FileObject> file,
                                                     DWORD protect, uint64_t size, DWORD* error) {
    if (protect != PAGE_READONLY && protect != PAGE_READWRITE) {
        *error = ERROR_INVALID_PARAMETER;
        return nullptr;
    }
    if (!file) {
        if (size == 0) {
            *error = ERROR_INVALID_PARAMETER;
            return nullptr;
        }
        int fd = memfd_create("tzr-mapping", MFD_CLOEXEC);
        if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) {
            if (fd >= 0) {
                ::close(fd);
            }
            *error = ERROR_NOT_ENOUGH_MEMORY;
            return nullptr;
        }
        *error = 0;
        return std::shared_ptr<MappingObject>(new MappingObject(nullptr, fd, protect, size));
    }

    DWORD needed = protect == PAGE_READWRITE ? (GENERIC_READ | GENERIC_WRITE) : GENERIC_READ;
    if ((file->Access() & needed) != needed) {
        *error = ERROR_ACCESS_DENIED;
        return nullptr;
    }
    struct stat info {};
    if (fstat(file->Descriptor(), &info) != 0) {
        *error = ERROR_ACCESS_DENIED;
        return nullptr;
    }
    uint64_t fileSize = static_cast<uint64_t>(info.st_size);
    if (size == 0) {
        if (fileSize == 0) {
            *error = ERROR_FILE_INVALID; // an empty file cannot be mapped
            return nullptr;
        }
        size = fileSize;
    } else if (size > fileSize) {
        // A writable mapping grows the file to its size; a read-only one cannot.
        if (protect != PAGE_READWRITE) {
            *error = ERROR_NOT_ENOUGH_MEMORY;
            return nullptr;
        }
        if (ftruncate(file->Descriptor(), static_cast<off_t>(size)) != 0) {
            *error = FileObject::ErrorFromErrno(errno, file->HostPath());
            return nullptr;
        }
    }
    int fd = file->Descriptor();
    *error = 0;
    return std::shared_ptr<MappingObject>(new MappingObject(std::move(file), fd, protect, size));
}

MappingObject::MappingObject(std::shared_ptr<FileObject> file, int fd, DWORD protect, uint64_t size)
    : KernelObject(Kind::Mapping), file_(std::move(file)), fd_(fd), protect_(protect), size_(size) {
}

MappingObject::~MappingObject() {
    if (!file_) {
        ::close(fd_);
    }
}

LPVOID MappingObject::MapView(DWORD access, uint64_t offset, SIZE_T size, DWORD* error) {
    bool write = (access & FILE_MAP_WRITE) != 0;
    if (!write && !(access & FILE_MAP_READ)) {
        *error = ERROR_INVALID_PARAMETER;
        return nullptr;
    }
    if (write && protect_ != PAGE_READWRITE) {
        *error = ERROR_ACCESS_DENIED;
        return nullptr;
    }
    if (offset % kAllocationGranularity != 0) {
        *error = ERROR_MAPPED_ALIGNMENT;
        return nullptr;
    }
    if (offset >= size_ || size > size_ - offset) {
        *error = ERROR_ACCESS_DENIED;
        return nullptr;
    }
    size_t length = size != 0 ? size : static_cast<size_t>(size_ - offset);
    void* address = mmap(nullptr, length, write ? (PROT_READ | PROT_WRITE) : PROT_READ, MAP_SHARED,
                         fd_, static_cast<off_t>(offset));
    if (address == MAP_FAILED) {
        *error = ERROR_NOT_ENOUGH_MEMORY;
        return nullptr;
    }
    std::lock_guard<std::mutex> hold(ViewsLock());
    Views()[reinterpret_cast<uintptr_t>(address)] = {length, shared_from_this()};
    *error = 0;
    return address;
}

DWORD MappingObject::UnmapView(LPCVOID address) {
    std::shared_ptr<MappingObject> released; // dropped after the lock is given back
    std::lock_guard<std::mutex> hold(ViewsLock());
    uintptr_t at = reinterpret_cast<uintptr_t>(address);
    auto found = Views().upper_bound(at);
    if (found == Views().begin()) {
        return ERROR_INVALID_ADDRESS;
    }
    --found;
    if (at >= found->first + found->second.length) {
        return ERROR_INVALID_ADDRESS;
    }
    munmap(reinterpret_cast<void*>(found->first), found->second.length);
    released = std::move(found->second.mapping);
    Views().erase(found);
    return 0;
}

} // namespace host
