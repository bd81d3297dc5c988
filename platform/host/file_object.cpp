#include "platform/host/file_object.h"

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace host {
namespace {

// The files open in the process, for the sharing rules.
struct OpenFile {
    unsigned long long device;
    unsigned long long inode;
    DWORD access;
    DWORD share;
    const FileObject* file;
};

std::mutex& OpenFilesLock() {
    static std::mutex lock;
    return lock;
}

std::vector<OpenFile>& OpenFiles() {
    static std::vector<OpenFile> files;
    return files;
}

bool ParentExists(const std::string& hostPath) {
    size_t slash = hostPath.find_last_of('/');
    if (slash == std::string::npos) {
        return true;
    }
    struct stat info {};
    std::string parent = slash == 0 ? "/" : hostPath.substr(0, slash);
    return stat(parent.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Whether a new open with this access and sharing agrees with every open already made.
bool SharingAllows(const struct stat& info, DWORD access, DWORD share) {
    for (const OpenFile& open : OpenFiles()) {
        if (open.device != info.st_dev || open.inode != info.st_ino) {
            continue;
        }
        if (((access & GENERIC_READ) && !(open.share & FILE_SHARE_READ)) ||
            ((access & GENERIC_WRITE) && !(open.share & FILE_SHARE_WRITE)) ||
            ((open.access & GENERIC_READ) && !(share & FILE_SHARE_READ)) ||
            ((open.access & GENERIC_WRITE) && !(share & FILE_SHARE_WRITE))) {
            return false;
        }
    }
    return true;
}

bool IsOpen(const struct stat& info) {
    for (const OpenFile& open : OpenFiles()) {
        if (open.device == info.st_dev && open.inode == info.st_ino) {
            return true;
        }
    }
    return false;
}

} // namespace

DWORD FileObject::ErrorFromErrno(int error, const std::string& hostPath) {
    switch (error) {
    case ENOENT:
        return ParentExists(hostPath) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    case ENOTDIR:
    case ENAMETOOLONG:
        return ERROR_PATH_NOT_FOUND;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case ENOSPC:
        return ERROR_DISK_FULL;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_ACCESS_DENIED;
    }
}

std::shared_ptr<FileObject> FileObject::Open(const std::string& hostPath, DWORD access, DWORD share,
                                             DWORD disposition, DWORD* error, bool* existed) {
    *existed = false;
    if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING) {
        *error = ERROR_INVALID_PARAMETER;
        return nullptr;
    }
    std::lock_guard<std::mutex> hold(OpenFilesLock());
    struct stat info {};
    if (stat(hostPath.c_str(), &info) == 0) {
        *existed = true;
        if (S_ISDIR(info.st_mode)) {
            *error = ERROR_ACCESS_DENIED;
            return nullptr;
        }
    } else if (errno != ENOENT || !ParentExists(hostPath)) {
        *error = ErrorFromErrno(errno, hostPath);
        return nullptr;
    }

    bool truncate = false;
    switch (disposition) {
    case CREATE_NEW:
        if (*existed) {
            *error = ERROR_FILE_EXISTS;
            return nullptr;
        }
        break;
    case CREATE_ALWAYS:
        truncate = *existed;
        break;
    case OPEN_EXISTING:
    case TRUNCATE_EXISTING:
        if (!*existed) {
            *error = ERROR_FILE_NOT_FOUND;
            return nullptr;
        }
        // Emptying the file is writing to it; a handle without write access may not do it.
        if (disposition == TRUNCATE_EXISTING && !(access & GENERIC_WRITE)) {
            *error = ERROR_ACCESS_DENIED;
            return nullptr;
        }
        truncate = disposition == TRUNCATE_EXISTING;
        break;
    default: // OPEN_ALWAYS
        break;
    }
    // Truncating counts as writing for the sharing rules.
    if (*existed && !SharingAllows(info, truncate ? (access | GENERIC_WRITE) : access, share)) {
        *error = ERROR_SHARING_VIOLATION;
        return nullptr;
    }
    if (!*existed || truncate) {
        int made = ::open(hostPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (made < 0) {
            *error = ErrorFromErrno(errno, hostPath);
            return nullptr;
        }
        ::close(made);
    }
    int flags = O_CLOEXEC;
    if ((access & GENERIC_READ) && (access & GENERIC_WRITE)) {
        flags |= O_RDWR;
    } else if (access & GENERIC_WRITE) {
        flags |= O_WRONLY;
    } else {
        flags |= O_RDONLY;
    }
    int fd = ::open(hostPath.c_str(), flags);
    if (fd < 0) {
        *error = ErrorFromErrno(errno, hostPath);
        return nullptr;
    }
    std::shared_ptr<FileObject> file(new FileObject(fd, access, hostPath));
    struct stat opened {};
    fstat(fd, &opened);
    file->device_ = opened.st_dev;
    file->inode_ = opened.st_ino;
    OpenFiles().push_back({file->device_, file->inode_, access, share, file.get()});
    *error = 0;
    return file;
}

DWORD FileObject::Delete(const std::string& hostPath) {
    std::lock_guard<std::mutex> hold(OpenFilesLock());
    struct stat info {};
    if (lstat(hostPath.c_str(), &info) != 0) {
        return ErrorFromErrno(errno, hostPath);
    }
    if (S_ISDIR(info.st_mode)) {
        return ERROR_ACCESS_DENIED;
    }
    if (IsOpen(info)) {
        return ERROR_SHARING_VIOLATION;
    }
    if (::unlink(hostPath.c_str()) != 0) {
        return ErrorFromErrno(errno, hostPath);
    }
    return 0;
}

FileObject::FileObject(int fd, DWORD access, std::string hostPath)
    : KernelObject(Kind::File), fd_(fd), access_(access), hostPath_(std::move(hostPath)) {}

FileObject::~FileObject() {
    std::lock_guard<std::mutex> hold(OpenFilesLock());
    std::erase_if(OpenFiles(), [this](const OpenFile& open) { return open.file == this; });
    ::close(fd_);
}

} // namespace host
