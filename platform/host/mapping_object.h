// A file mapping: a file's bytes (or, without a file, zero-filled memory of a given size) that
// views map into memory. A mapping keeps its file open and a view keeps its mapping, so a view
// stays valid after the file and mapping handles are closed, as on the platform.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/host/file_object.h"

namespace host {

class MappingObject : public KernelObject, public std::enable_shared_from_this<MappingObject> {
public:
    // A mapping of the file (or, with a null file, of fresh memory) with the protection and
    // size (0: the file's size); null with *error set on failure.
    static std::shared_ptr<MappingObject> Create(std::shared_ptr<FileObject> file, DWORD protect,
                                                 uint64_t size, DWORD* error);
    ~MappingObject() override;

    // Maps a view; null with *error set on failure.
    LPVOID MapView(DWORD access, uint64_t offset, SIZE_T size, DWORD* error);
    // Unmaps the view that holds the address: 0 or the platform's error code.
    static DWORD UnmapView(LPCVOID address);

private:
    MappingObject(std::shared_ptr<FileObject> file, int fd, DWORD protect, uint64_t size);

    std::shared_ptr<FileObject> file_;
    int fd_; // the file's descriptor, or the mapping's own memory
    DWORD protect_;
    uint64_t size_;
};

} // namespace host
