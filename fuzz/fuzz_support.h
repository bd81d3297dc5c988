// What the fuzz targets share: how one reports a broken property, and where their files go.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

// Reports the broken property and stops, so that libFuzzer keeps the input.
inline void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "%s\n%s\n", what, detail.c_str());
    std::abort();
}

// tmpfs where there is one, so that the flush of each write costs little; else the temporary
// folder.
inline std::string FastTemporaryFolder() {
    return std::filesystem::exists("/dev/shm") ? std::string("/dev/shm")
                                               : std::filesystem::temp_directory_path().string();
}

} // namespace fuzz
