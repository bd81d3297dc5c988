// An open file. Opening follows the platform's dispositions and sharing rules: a file open
// without sharing read (or write) access cannot be opened again for reading (or writing), and
// an open file cannot be deleted. The file stays open while a handle or a mapping holds it.
#pragma once

#include <memory>
#include <string>

#include "platform/host/kernel.h"
#include "platform/host/kernel_object.h"

namespace host {

class FileObject : public KernelObject {
public:
    // Opens or creates the file at a host path; null with *error set on failure. *existed tells
    // whether the file was there before.
    static std::shared_ptr<FileObject> Open(const std::string& hostPath, DWORD access, DWORD share,
                                            DWORD disposition, DWORD* error, bool* existed);
    // Deletes the file at a host path: 0 or the platform's error code.
    static DWORD Delete(const std::string& hostPath);
    // The platform's error code for a failed host file call on a path.
    static DWORD ErrorFromErrno(int error, const std::string& hostPath);

    ~FileObject() override;

    int Descriptor() const { return fd_; }
    DWORD Access() const { return access_; }
    const std::string& HostPath() const { return hostPath_; }

    // Files are always signalled.
    DWORD TryWait(DWORD) override { return WAIT_OBJECT_0; }

private:
    FileObject(int fd, DWORD access, std::string hostPath);

    int fd_;
    DWORD access_;
    std::string hostPath_;
    unsigned long long device_ = 0;
    unsigned long long inode_ = 0;
};

} // namespace host
