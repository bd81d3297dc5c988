// Host virtual-memory calls over anonymous mappings. Each block VirtualAlloc reserves is kept
// with its size, so VirtualFree can tell a block's own base from any other address.
#include "platform/host/memory.h"

#include <map>
#include <mutex>
#include <sys/mman.h>

#include "platform/host/immortal.h"
#include "platform/host/kernel.h"
#include "sim/machine.h"

namespace {

constexpr uintptr_t kPageSize = 4096;

struct Blocks {
    std::mutex lock;
    std::map<uintptr_t, size_t> sizes; // by base address
};

Blocks& TheBlocks() {
    return host::Immortal<Blocks>();
}

bool Protection(DWORD protect, int* prot) {
    switch (protect) {
    case PAGE_NOACCESS:
        *prot = PROT_NONE;
        return true;
    case PAGE_READONLY:
        *prot = PROT_READ;
        return true;
    case PAGE_READWRITE:
        *prot = PROT_READ | PROT_WRITE;
        return true;
    case PAGE_EXECUTE:
    case PAGE_EXECUTE_READ:
        *prot = PROT_READ | PROT_EXEC;
        return true;
    case PAGE_EXECUTE_READWRITE:
        *prot = PROT_READ | PROT_WRITE | PROT_EXEC;
        return true;
    default:
        return false;
    }
}

// The block that holds the whole range [begin, end), as its base, or 0.
uintptr_t BlockHolding(const Blocks& blocks, uintptr_t begin, uintptr_t end) {
    auto after = blocks.sizes.upper_bound(begin);
    if (after == blocks.sizes.begin()) {
        return 0;
    }
    auto block = std::prev(after);
    return end <= block->first + block->second ? block->first : 0;
}

LPVOID Fail(DWORD error) {
    SetLastError(error);
    return nullptr;
}

} // namespace

LPVOID WINAPI VirtualAlloc(LPVOID address, SIZE_T size, DWORD allocationType, DWORD protect) {
    int prot = PROT_NONE;
    if (size == 0 || !(allocationType & (MEM_COMMIT | MEM_RESERVE)) ||
        (allocationType & ~(MEM_COMMIT | MEM_RESERVE)) || !Protection(protect, &prot)) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    uintptr_t begin = reinterpret_cast<uintptr_t>(address) & ~(kPageSize - 1);
    uintptr_t requestedEnd = reinterpret_cast<uintptr_t>(address) + size;
    if (requestedEnd < reinterpret_cast<uintptr_t>(address) || size > SIZE_MAX - kPageSize) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    uintptr_t end = (requestedEnd + kPageSize - 1) & ~(kPageSize - 1);
    Blocks& blocks = TheBlocks();
    std::lock_guard<std::mutex> hold(blocks.lock);
    if (address != nullptr) {
        // Committing pages of a reserved block; a block is never reserved at a chosen address.
        if (!(allocationType & MEM_COMMIT) || (allocationType & MEM_RESERVE) ||
            BlockHolding(blocks, begin, end) == 0) {
            return Fail(ERROR_INVALID_ADDRESS);
        }
        if (mprotect(reinterpret_cast<void*>(begin), end - begin, prot) != 0) {
            return Fail(ERROR_NOT_ENOUGH_MEMORY);
        }
        return reinterpret_cast<LPVOID>(begin);
    }
    size_t length = end - begin;
    if (length > sim::Machine::Current().VirtualMemoryLimit()) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
    int blockProt = (allocationType & MEM_COMMIT) ? prot : PROT_NONE;
    void* block =
        mmap(nullptr, length, blockProt, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (block == MAP_FAILED) {
        return Fail(ERROR_NOT_ENOUGH_MEMORY);
    }
    blocks.sizes[reinterpret_cast<uintptr_t>(block)] = length;
    return block;
}

BOOL WINAPI VirtualFree(LPVOID address, SIZE_T size, DWORD freeType) {
    uintptr_t base = reinterpret_cast<uintptr_t>(address);
    Blocks& blocks = TheBlocks();
    std::lock_guard<std::mutex> hold(blocks.lock);
    if (freeType == MEM_RELEASE) {
        if (size != 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        auto block = blocks.sizes.find(base);
        if (block == blocks.sizes.end()) {
            SetLastError(ERROR_INVALID_ADDRESS);
            return FALSE;
        }
        munmap(address, block->second);
        blocks.sizes.erase(block);
        return TRUE;
    }
    if (freeType == MEM_DECOMMIT) {
        uintptr_t begin = base & ~(kPageSize - 1);
        uintptr_t end = (base + size + kPageSize - 1) & ~(kPageSize - 1);
        if (size == 0) {
            auto block = blocks.sizes.find(base);
            if (block == blocks.sizes.end()) {
                SetLastError(ERROR_INVALID_ADDRESS);
                return FALSE;
            }
            end = base + block->second;
        }
        if (address == nullptr || BlockHolding(blocks, begin, end) == 0) {
            SetLastError(ERROR_INVALID_ADDRESS);
            return FALSE;
        }
        // Decommitted pages read as zero when committed again.
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
        mprotect(reinterpret_cast<void*>(begin), end - begin, PROT_NONE);
        return TRUE;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}
