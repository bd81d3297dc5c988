// File and file-mapping calls as the platform documents them: creation dispositions, access
// and sharing, reading and writing, deletion, and mapping a file's bytes into memory.
#include <cstring>
#include <string>
#include <utility>

#include "tests/support/system_test.h"

namespace {

class FileTest : public SystemTest {
protected:
    // The whole content of a file, or "<absent>".
    std::string Content(const std::string& path) {
        HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            return "<absent>";
        }
        std::string content;
        char chunk[64];
        DWORD read = 0;
        while (ReadFile(file, chunk, sizeof chunk, &read, nullptr) && read > 0) {
            content.append(chunk, read);
        }
        CloseHandle(file);
        return content;
    }

    HANDLE Open(const std::string& path, DWORD access, DWORD share = 0,
                DWORD disposition = OPEN_EXISTING) {
        return CreateFileA(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    }
};

TEST_F(FileTest, DispositionsCreateOpenAndTruncateAsDocumented) {
    struct Case {
        DWORD disposition;
        bool exists;
        bool opens;
        DWORD error; // the last-error code afterwards, or ~0 where none is documented
        const char* content;
    } cases[] = {
        {CREATE_NEW, false, true, ~0u, ""},
        {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
        {CREATE_ALWAYS, false, true, 0, ""},
        {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "<absent>"},
        {OPEN_EXISTING, true, true, ~0u, "old"},
        {OPEN_ALWAYS, false, true, 0, ""},
        {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
        {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, "<absent>"},
        {TRUNCATE_EXISTING, true, true, ~0u, ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string name = "case" + std::to_string(n++) + ".bin";
        std::string path = ScratchDir() + name;
        if (c.exists) {
            WriteScratchFile(name, "old");
        }
        SetLastError(0xDEAD);
        HANDLE file = Open(path, GENERIC_READ | GENERIC_WRITE, 0, c.disposition);
        DWORD error = GetLastError();
        EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens) << "case " << n - 1;
        if (c.error != ~0u) {
            EXPECT_EQ(error, c.error) << "case " << n - 1;
        }
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
        }
        EXPECT_EQ(Content(path), c.content) << "case " << n - 1;
    }
}

TEST_F(FileTest, WrittenBytesAreReadBackAndSized) {
    std::string path = ScratchDir() + "data.bin";
    HANDLE file = Open(path, GENERIC_WRITE, 0, CREATE_NEW);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(file, "hello ", 6, &written, nullptr));
    EXPECT_TRUE(WriteFile(file, "world", 5, &written, nullptr));
    EXPECT_EQ(written, 5u);
    DWORD high = 0xFFFF;
    EXPECT_EQ(GetFileSize(file, &high), 11u);
    EXPECT_EQ(high, 0u);
    CloseHandle(file);

    file = Open(path, GENERIC_READ);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char buffer[32] = {};
    DWORD read = 0;
    EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(std::string(buffer, read), "hello world");
    // At the end of the file a read succeeds with no bytes.
    EXPECT_TRUE(ReadFile(file, buffer, sizeof buffer, &read, nullptr));
    EXPECT_EQ(read, 0u);
    CloseHandle(file);
}

TEST_F(FileTest, AHandleReadsOrWritesOnlyWithThatAccess) {
    std::string path = WriteScratchFile("access.bin", "abc");
    char buffer[4];
    DWORD count = 99;

    HANDLE reader = Open(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    SetLastError(0);
    EXPECT_FALSE(WriteFile(reader, "x", 1, &count, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(count, 0u);

    HANDLE writer = Open(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    SetLastError(0);
    EXPECT_FALSE(ReadFile(writer, buffer, sizeof buffer, &count, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

    // With no access at all the file can still be sized.
    HANDLE none = Open(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_NE(none, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileSize(none, nullptr), 3u);
    CloseHandle(none);
    CloseHandle(writer);
    CloseHandle(reader);
}

TEST_F(FileTest, SharingDecidesWhetherAFileOpensAgain) {
    std::string path = WriteScratchFile("shared.bin", "abc");
    HANDLE reader = Open(path, GENERIC_READ, FILE_SHARE_READ);
    ASSERT_NE(reader, INVALID_HANDLE_VALUE);
    // Another reader is welcome; a writer is not, and neither is a reader that refuses to share
    // with the first one's reading.
    HANDLE second = Open(path, GENERIC_READ, FILE_SHARE_READ);
    EXPECT_NE(second, INVALID_HANDLE_VALUE);
    CloseHandle(second);
    for (auto [access, share] : {std::pair<DWORD, DWORD>{GENERIC_WRITE, FILE_SHARE_READ},
                                 std::pair<DWORD, DWORD>{GENERIC_READ, 0}}) {
        SetLastError(0);
        EXPECT_EQ(Open(path, access, share), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    }
    CloseHandle(reader);
}

TEST_F(FileTest, DeleteRemovesAClosedFileOnly) {
    std::string path = WriteScratchFile("doomed.bin", "abc");
    HANDLE file = Open(path, GENERIC_READ, FILE_SHARE_READ);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    SetLastError(0);
    EXPECT_FALSE(DeleteFileA(path.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    CloseHandle(file);
    EXPECT_TRUE(DeleteFileA(path.c_str()));
    EXPECT_EQ(Content(path), "<absent>");
    SetLastError(0);
    EXPECT_FALSE(DeleteFileA(path.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(FileTest, MissingFoldersAndFoldersThemselvesAreRefused) {
    std::string missing = ScratchDir() + "no-such-folder\\file.bin";
    SetLastError(0);
    EXPECT_EQ(Open(missing, GENERIC_READ), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    SetLastError(0);
    EXPECT_EQ(Open(missing, GENERIC_WRITE, 0, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    SetLastError(0);
    EXPECT_FALSE(DeleteFileA(missing.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

    std::string folder = ScratchDir().substr(0, ScratchDir().size() - 1);
    SetLastError(0);
    EXPECT_EQ(Open(folder, GENERIC_READ, FILE_SHARE_READ), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    SetLastError(0);
    EXPECT_FALSE(DeleteFileA(folder.c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

    SetLastError(0);
    EXPECT_EQ(Open(ScratchDir() + "x.bin", GENERIC_READ, 0, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(FileTest, MappedViewShowsTheFileAndOutlivesItsHandles) {
    std::string path = WriteScratchFile("mapped.ini", "[Alpha]\r\nkey=1\r\n");
    HANDLE file = Open(path, GENERIC_READ, FILE_SHARE_READ);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    ASSERT_NE(mapping, nullptr);
    auto* view = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    CloseHandle(mapping);
    CloseHandle(file);
    EXPECT_EQ(std::string(view, 16), "[Alpha]\r\nkey=1\r\n");
    EXPECT_TRUE(UnmapViewOfFile(view));
    SetLastError(0);
    EXPECT_FALSE(UnmapViewOfFile(nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ADDRESS));
}

TEST_F(FileTest, AnEmptyFileCannotBeMapped) {
    std::string path = WriteScratchFile("empty.ini", "");
    HANDLE file = Open(path, GENERIC_READ, FILE_SHARE_READ);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    SetLastError(0);
    EXPECT_EQ(CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_INVALID));
    CloseHandle(file);
}

TEST_F(FileTest, MappingsAndViewsKeepToTheirAccessAndSize) {
    std::string path = WriteScratchFile("rules.bin", "0123456789");
    HANDLE file = Open(path, GENERIC_READ, FILE_SHARE_READ);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    SetLastError(0);
    EXPECT_EQ(CreateFileMappingA(file, nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    SetLastError(0);
    EXPECT_EQ(CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 100, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));

    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    ASSERT_NE(mapping, nullptr);
    struct Case {
        DWORD access;
        DWORD offset;
        SIZE_T size;
        DWORD error;
    } cases[] = {
        {FILE_MAP_WRITE, 0, 0, ERROR_ACCESS_DENIED}, // a read-only mapping
        {FILE_MAP_READ, 0, 11, ERROR_ACCESS_DENIED}, // more than the mapping holds
        {FILE_MAP_READ, 1, 0, ERROR_MAPPED_ALIGNMENT},
    };
    for (const Case& c : cases) {
        SetLastError(0);
        EXPECT_EQ(MapViewOfFile(mapping, c.access, 0, c.offset, c.size), nullptr) << c.error;
        EXPECT_EQ(GetLastError(), c.error);
    }
    SetLastError(0);
    EXPECT_EQ(MapViewOfFile(file, FILE_MAP_READ, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    CloseHandle(mapping);
    CloseHandle(file);
}

TEST_F(FileTest, WritableMappingGrowsTheFileAndWritesThroughTheView) {
    std::string path = WriteScratchFile("grow.bin", "abc");
    HANDLE file = Open(path, GENERIC_READ | GENERIC_WRITE);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    HANDLE mapping = CreateFileMappingA(file, nullptr, PAGE_READWRITE, 0, 8, nullptr);
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(GetFileSize(file, nullptr), 8u);
    auto* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(std::memcmp(view, "abc\0\0\0\0\0", 8), 0);
    std::memcpy(view + 3, "defgh", 5);
    EXPECT_TRUE(UnmapViewOfFile(view));
    CloseHandle(mapping);
    CloseHandle(file);
    EXPECT_EQ(Content(path), "abcdefgh");
}

TEST_F(FileTest, NamesAreSharedBetweenMutexesAndMappings) {
    const char* name = "tzrapi-tests-FileTest-SharedName";
    HANDLE mutex = CreateMutexA(nullptr, FALSE, name);
    ASSERT_NE(mutex, nullptr);
    SetLastError(0);
    EXPECT_EQ(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16, name),
              nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    CloseHandle(mutex);
}

} // namespace
