// Profile calls: any file is read without harm through buffers of any size, and a write
// changes only its own entry (or its own section when it removes one), leaving the meaning of
// every other entry as it was.
//
// Input: an operation byte (set, remove the key, remove the section), a buffer size byte, then
// the section, the key and the value each ended by a zero, then the file's text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <strings.h>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "platform/host/profile_text.h"
#include "platform/win32.h"
#include "sim/machine.h"
#include "sim/machine_builder.h"

namespace {

// Sections and keys compare without regard to case, as the profile calls compare them.
struct EntryLess {
    bool operator()(const std::pair<std::string, std::string>& a,
                    const std::pair<std::string, std::string>& b) const {
        int sections = strcasecmp(a.first.c_str(), b.first.c_str());
        return sections != 0 ? sections < 0 : strcasecmp(a.second.c_str(), b.second.c_str()) < 0;
    }
};
using Entries = std::map<std::pair<std::string, std::string>, std::string, EntryLess>;

// Every entry's meaning, by section and key.
Entries Meaning(const std::string& text) {
    host::ProfileText profile(text);
    Entries entries;
    std::vector<std::string> sections = profile.SectionNames();
    sections.push_back("");
    for (const std::string& section : sections) {
        for (const std::string& key : profile.KeyNames(section)) {
            std::string value;
            if (profile.Find(section, key, &value)) {
                entries.emplace(std::make_pair(section, key), value);
            }
        }
    }
    return entries;
}

// A name or value that the file can carry as it is and reads back unchanged.
bool Clean(const std::string& text, const char* refused) {
    return !text.empty() && text.find_first_of(refused) == std::string::npos &&
           text.front() != ' ' && text.front() != '\t' && text.back() != ' ' &&
           text.back() != '\t' && text.front() != '"' && text.front() != '\'';
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// Takes a zero-ended text off the front of the input; false when there is no zero.
bool Take(const uint8_t*& data, size_t& size, std::string* text) {
    const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    if (zero == nullptr) {
        return false;
    }
    text->assign(reinterpret_cast<const char*>(data), static_cast<size_t>(zero - data));
    size -= static_cast<size_t>(zero - data) + 1;
    data = zero + 1;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The machine's drive where each write's flush costs little.
    setenv("TMPDIR", fuzz::FastTemporaryFolder().c_str(), 1);
    sim::MachineBuilder().Install();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    int operation = data[0] % 3;
    DWORD bufferSize = 1 + data[1];
    data += 2;
    size -= 2;
    std::string section;
    std::string key;
    std::string value;
    if (!Take(data, size, &section) || !Take(data, size, &key) || !Take(data, size, &value)) {
        return 0;
    }
    std::string text(reinterpret_cast<const char*>(data), size);
    const char* path = "C:\\TEMP\\fuzz.ini";
    std::string hostPath = sim::Machine::Current().HostPath(path);
    {
        std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
        out << text;
    }

    // The reader, through a buffer of the given size with a guard byte behind it.
    std::vector<char> buffer(bufferSize + 1, '\x5a');
    GetPrivateProfileStringA(nullptr, nullptr, "", buffer.data(), bufferSize, path);
    GetPrivateProfileStringA(section.c_str(), nullptr, "fallback", buffer.data(), bufferSize, path);
    GetPrivateProfileStringA(section.c_str(), key.c_str(), "fallback", buffer.data(), bufferSize,
                             path);
    if (buffer[bufferSize] != '\x5a') {
        fuzz::Fail("a read wrote past its buffer", text);
    }

    auto before = Meaning(text);
    BOOL written = FALSE;
    switch (operation) {
    case 0:
        written = WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), path);
        break;
    case 1:
        written = WritePrivateProfileStringA(section.c_str(), key.c_str(), nullptr, path);
        break;
    default:
        written = WritePrivateProfileStringA(section.c_str(), nullptr, nullptr, path);
        break;
    }
    if (!written) {
        fuzz::Fail("a write to a good file failed", text);
    }
    // Names that the file cannot carry as they are take the file's own reading; only the
    // no-harm check above holds for them.
    if (!Clean(section, "\r\n]") || !Clean(key, "\r\n=[;") ||
        (operation == 0 && !Clean(value, "\r\n"))) {
        return 0;
    }
    auto after = Meaning(ReadFile(hostPath));
    auto own = [&](const std::pair<std::string, std::string>& entry) {
        return strcasecmp(entry.first.c_str(), section.c_str()) == 0 &&
               (operation == 2 || strcasecmp(entry.second.c_str(), key.c_str()) == 0);
    };
    for (const auto& [entry, meaning] : before) {
        if (!own(entry) && (after.count(entry) == 0 || after.at(entry) != meaning)) {
            fuzz::Fail("a write changed another entry",
                       entry.first + "/" + entry.second + "\n" + text);
        }
    }
    for (const auto& [entry, meaning] : after) {
        if (!own(entry) && before.count(entry) == 0) {
            fuzz::Fail("a write made another entry",
                       entry.first + "/" + entry.second + "\n" + text);
        }
    }
    if (operation == 0 && after[{section, key}] != value) {
        fuzz::Fail("a write did not set its own entry", text);
    }
    return 0;
}
