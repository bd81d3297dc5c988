// Virtual memory as the platform documents it: committed pages read as zero, a block is given
// back whole at its own base, and decommitted pages read as zero when committed again.
#include <cstring>

#include "tests/support/system_test.h"

namespace {

class MemoryTest : public SystemTest {};

constexpr SIZE_T kPage = 4096;

TEST_F(MemoryTest, CommittedBlockIsZeroedAndPageGranular) {
    auto* block = static_cast<unsigned char*>(
        VirtualAlloc(nullptr, 10, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    ASSERT_NE(block, nullptr) << GetLastError();
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % kPage, 0u);
    // The whole page is there, past the 10 bytes asked for.
    for (SIZE_T i = 0; i < kPage; ++i) {
        ASSERT_EQ(block[i], 0) << i;
    }
    block[kPage - 1] = 0xAB;
    EXPECT_TRUE(VirtualFree(block, 0, MEM_RELEASE));
}

TEST_F(MemoryTest, BlockIsGivenBackWholeAtItsBaseOnly) {
    auto* block =
        static_cast<unsigned char*>(VirtualAlloc(nullptr, 2 * kPage, MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(block, nullptr);
    struct Case {
        LPVOID address;
        SIZE_T size;
        DWORD type;
        DWORD error;
    } cases[] = {
        {block, kPage, MEM_RELEASE, ERROR_INVALID_PARAMETER},
        // (An address inside the block, or one given back already, is refused too; the code
        // differs under Wine, see memory_sim_test.cpp.)
        {block, 0, MEM_RELEASE | MEM_DECOMMIT, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_FALSE(VirtualFree(c.address, c.size, c.type));
        EXPECT_EQ(GetLastError(), c.error);
    }
    EXPECT_TRUE(VirtualFree(block, 0, MEM_RELEASE));
    EXPECT_FALSE(VirtualFree(block, 0, MEM_RELEASE));
}

TEST_F(MemoryTest, ReservedPagesAreCommittedAndDecommittedInPlace) {
    auto* block =
        static_cast<unsigned char*>(VirtualAlloc(nullptr, 4 * kPage, MEM_RESERVE, PAGE_NOACCESS));
    ASSERT_NE(block, nullptr);
    unsigned char* page = block + kPage;
    ASSERT_EQ(VirtualAlloc(page, kPage, MEM_COMMIT, PAGE_READWRITE), page);
    std::memset(page, 0x5A, kPage);
    // Committing it again keeps what it holds; decommitting and committing clears it.
    ASSERT_EQ(VirtualAlloc(page, kPage, MEM_COMMIT, PAGE_READWRITE), page);
    EXPECT_EQ(page[kPage - 1], 0x5A);
    EXPECT_TRUE(VirtualFree(page, kPage, MEM_DECOMMIT));
    ASSERT_EQ(VirtualAlloc(page, kPage, MEM_COMMIT, PAGE_READWRITE), page);
    EXPECT_EQ(page[0], 0);
    EXPECT_TRUE(VirtualFree(block, 0, MEM_RELEASE));
}

TEST_F(MemoryTest, InvalidRequestsAreRefused) {
    struct Case {
        SIZE_T size;
        DWORD type;
        DWORD protect;
    } cases[] = {
        {0, MEM_COMMIT, PAGE_READWRITE},
        {kPage, 0, PAGE_READWRITE},
        {kPage, MEM_COMMIT, 0},
        {kPage, MEM_COMMIT, PAGE_READWRITE | PAGE_READONLY},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(VirtualAlloc(nullptr, c.size, c.type, c.protect), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
}

} // namespace
