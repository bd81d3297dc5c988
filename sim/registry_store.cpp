#include "sim/registry_store.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sim {

// One change that an imported text makes; a text is parsed whole before any is applied.
struct RegistryStore::Operation {
    enum Kind { CreateKey, DeleteKey, SetValue, DeleteValue };
    Kind kind = CreateKey;
    std::string path;
    std::string name;
    uint32_t type = 0;
    std::vector<uint8_t> data;
};

namespace {

constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegBinary = 3;
constexpr uint32_t kRegDword = 4;
constexpr const char* kClassesPath = "HKEY_LOCAL_MACHINE\\Software\\Classes";
constexpr const char* kRootNames[] = {"HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER", "HKEY_USERS",
                                      "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA"};

bool SameName(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

std::vector<std::string> SplitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c == '\\') {
            if (!part.empty()) {
                parts.push_back(part);
            }
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) {
        parts.push_back(part);
    }
    return parts;
}

bool IsRootName(const std::string& name) {
    if (SameName(name, "HKEY_CLASSES_ROOT")) {
        return true;
    }
    return std::any_of(std::begin(kRootNames), std::end(kRootNames),
                       [&](const char* root) { return SameName(name, root); });
}

bool HasLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

// Marks a key and its subtree as gone and lets go of their contents, so that handles still
// holding one of them see a deleted key and nothing else.
void Discard(RegistryKey& key) {
    key.deleted = true;
    key.parent.reset();
    key.values.clear();
    for (auto& sub : key.subkeys) {
        Discard(*sub);
    }
    key.subkeys.clear();
}

// ---- REGEDIT4 text --------------------------------------------------------------------------

std::string Trim(const std::string& text) {
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return "";
    }
    size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A hex number of 1 to 8 digits making up the whole text.
bool ParseHexNumber(const std::string& text, uint32_t& number) {
    if (text.empty() || text.size() > 8) {
        return false;
    }
    number = 0;
    for (char c : text) {
        int digit = HexDigit(c);
        if (digit < 0) {
            return false;
        }
        number = number * 16 + static_cast<uint32_t>(digit);
    }
    return true;
}

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    return strncasecmp(text.c_str(), prefix, std::strlen(prefix)) == 0;
}

// A quoted text at `pos` with the escapes \\ and \"; `pos` ends past the closing quote.
bool ParseQuoted(const std::string& line, size_t& pos, std::string& out, std::string& problem) {
    ++pos; // the opening quote
    while (pos < line.size()) {
        char c = line[pos];
        if (c == '"') {
            ++pos;
            return true;
        }
        if (c == '\\') {
            if (pos + 1 >= line.size()) {
                break;
            }
            char next = line[pos + 1];
            if (next != '\\' && next != '"') {
                problem = std::string("unknown escape \\") + next + " in a quoted text";
                return false;
            }
            out += next;
            pos += 2;
            continue;
        }
        out += c;
        ++pos;
    }
    problem = "quoted text without its closing quote";
    return false;
}

// Comma-separated bytes of one or two hex digits; an empty list is no bytes.
bool ParseHexBytes(const std::string& list, std::vector<uint8_t>& bytes, std::string& problem) {
    if (Trim(list).empty()) {
        return true;
    }
    std::stringstream stream(list);
    std::string item;
    while (std::getline(stream, item, ',')) {
        std::string byte = Trim(item);
        uint32_t number = 0;
        if (byte.size() > 2 || !ParseHexNumber(byte, number)) {
            problem = "bad hex byte '" + byte + "'";
            return false;
        }
        bytes.push_back(static_cast<uint8_t>(number));
    }
    if (Trim(list).back() == ',') {
        problem = "hex list ends with a comma";
        return false;
    }
    return true;
}

bool ParseData(const std::string& text, uint32_t& type, std::vector<uint8_t>& data,
               std::string& problem) {
    if (!text.empty() && text[0] == '"') {
        size_t pos = 0;
        std::string value;
        if (!ParseQuoted(text, pos, value, problem)) {
            return false;
        }
        if (!Trim(text.substr(pos)).empty()) {
            problem = "unexpected text after the quoted text";
            return false;
        }
        type = kRegSz;
        data.assign(value.begin(), value.end());
        data.push_back(0);
        return true;
    }
    if (StartsWithNoCase(text, "dword:")) {
        uint32_t number = 0;
        if (!ParseHexNumber(Trim(text.substr(6)), number)) {
            problem = "dword needs 1 to 8 hex digits";
            return false;
        }
        type = kRegDword;
        data.resize(4);
        for (int i = 0; i < 4; ++i) {
            data[i] = static_cast<uint8_t>(number >> (8 * i));
        }
        return true;
    }
    if (StartsWithNoCase(text, "hex:")) {
        type = kRegBinary;
        return ParseHexBytes(text.substr(4), data, problem);
    }
    if (StartsWithNoCase(text, "hex(")) {
        size_t close = text.find(')');
        if (close == std::string::npos || !ParseHexNumber(text.substr(4, close - 4), type) ||
            close + 1 >= text.size() || text[close + 1] != ':') {
            problem = "hex(type): needs a hex type number and a colon";
            return false;
        }
        return ParseHexBytes(text.substr(close + 2), data, problem);
    }
    problem = "unknown value data '" + text + "'";
    return false;
}

std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

// A REG_SZ that is one text with its terminator and fits on a line is written as text; any
// other string is written as hex(1) so that its bytes come back exactly.
bool WritableAsText(const RegistryValue& value) {
    if (value.type != kRegSz || value.data.empty() || value.data.back() != 0) {
        return false;
    }
    for (size_t i = 0; i + 1 < value.data.size(); ++i) {
        uint8_t c = value.data[i];
        if (c == 0 || c == '\r' || c == '\n') {
            return false;
        }
    }
    return true;
}

void WriteValue(std::string& out, const RegistryValue& value) {
    char number[16];
    std::string line = value.name.empty() ? "@=" : Quote(value.name) + "=";
    if (WritableAsText(value)) {
        line += Quote(std::string(value.data.begin(), value.data.end() - 1));
    } else if (value.type == kRegDword && value.data.size() == 4) {
        uint32_t n = value.data[0] | value.data[1] << 8 | value.data[2] << 16 |
                     static_cast<uint32_t>(value.data[3]) << 24;
        std::snprintf(number, sizeof number, "%08x", n);
        line += std::string("dword:") + number;
    } else {
        if (value.type == kRegBinary) {
            line += "hex:";
        } else {
            std::snprintf(number, sizeof number, "%x", value.type);
            line += std::string("hex(") + number + "):";
        }
        // Long lists continue on indented lines, as the format allows.
        for (size_t i = 0; i < value.data.size(); ++i) {
            std::snprintf(number, sizeof number, "%02x", value.data[i]);
            line += number;
            if (i + 1 < value.data.size()) {
                line += ',';
                if (line.size() > 76) {
                    out += line + "\\\r\n";
                    line = "  ";
                }
            }
        }
    }
    out += line + "\r\n";
}

// Writes a key and its subtree. With `error` given, a name the format cannot hold fails the
// whole text; without it, such a key or value is left out.
bool WriteKey(std::string& out, const RegistryKey& key, const std::string& path, bool isRoot,
              std::string* error) {
    if (key.isVolatile) {
        return true;
    }
    if (HasLineBreak(key.name)) {
        if (error) {
            *error = "key name with a line break cannot be saved: " + path;
            return false;
        }
        return true;
    }
    if (!isRoot || !key.values.empty()) {
        out += "\r\n[" + path + "]\r\n";
        for (const RegistryValue& value : key.values) {
            if (HasLineBreak(value.name)) {
                if (error) {
                    *error = "value name with a line break cannot be saved, in " + path;
                    return false;
                }
                continue;
            }
            WriteValue(out, value);
        }
    }
    for (const auto& sub : key.subkeys) {
        if (!WriteKey(out, *sub, path + "\\" + sub->name, false, error)) {
            return false;
        }
    }
    return true;
}

} // namespace

RegistryStore::RegistryStore() {
    MakeRoots();
}

RegistryStore::~RegistryStore() {
    for (auto& [name, root] : roots_) {
        Discard(*root);
    }
}

void RegistryStore::MakeRoots() {
    roots_.clear();
    for (const char* name : kRootNames) {
        auto key = std::make_shared<RegistryKey>();
        key->name = name;
        Touch(*key);
        roots_.emplace_back(name, key);
    }
    Create(kClassesPath);
}

std::shared_ptr<RegistryKey> RegistryStore::RootByName(const std::string& name) {
    if (SameName(name, "HKEY_CLASSES_ROOT")) {
        return Create(kClassesPath);
    }
    for (auto& [rootName, root] : roots_) {
        if (SameName(rootName, name)) {
            return root;
        }
    }
    return nullptr;
}

std::shared_ptr<RegistryKey> RegistryStore::Root(uint32_t predefined) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    switch (predefined) {
    case 0x80000000:
        return RootByName("HKEY_CLASSES_ROOT");
    case 0x80000001:
        return RootByName("HKEY_CURRENT_USER");
    case 0x80000002:
        return RootByName("HKEY_LOCAL_MACHINE");
    case 0x80000003:
        return RootByName("HKEY_USERS");
    case 0x80000005:
        return RootByName("HKEY_CURRENT_CONFIG");
    case 0x80000006:
        return RootByName("HKEY_DYN_DATA");
    default:
        return nullptr;
    }
}

std::shared_ptr<RegistryKey> RegistryStore::Find(const std::string& fullPath) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    std::vector<std::string> parts = SplitPath(fullPath);
    if (parts.empty()) {
        return nullptr;
    }
    std::shared_ptr<RegistryKey> key = RootByName(parts[0]);
    for (size_t i = 1; key && i < parts.size(); ++i) {
        key = FindChild(*key, parts[i]);
    }
    return key;
}

std::shared_ptr<RegistryKey> RegistryStore::Create(const std::string& fullPath) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    std::vector<std::string> parts = SplitPath(fullPath);
    if (parts.empty()) {
        return nullptr;
    }
    std::shared_ptr<RegistryKey> key;
    if (SameName(parts[0], "HKEY_CLASSES_ROOT")) {
        key = Create(kClassesPath);
    } else {
        key = RootByName(parts[0]);
    }
    for (size_t i = 1; key && i < parts.size(); ++i) {
        std::shared_ptr<RegistryKey> next = FindChild(*key, parts[i]);
        key = next ? next : AddChild(key, parts[i]);
    }
    return key;
}

bool RegistryStore::DeleteKey(const std::string& fullPath) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    std::shared_ptr<RegistryKey> key = Find(fullPath);
    if (!key || !key->parent.lock()) {
        return false;
    }
    RemoveKey(key);
    return true;
}

void RegistryStore::SetValue(const std::string& fullPath, const std::string& name, uint32_t type,
                             const std::vector<uint8_t>& data) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (std::shared_ptr<RegistryKey> key = Create(fullPath)) {
        PutValue(*key, name, type, data);
    }
}

void RegistryStore::SetBinary(const std::string& fullPath, const std::string& name,
                              const std::vector<uint8_t>& data) {
    SetValue(fullPath, name, kRegBinary, data);
}

void RegistryStore::SetString(const std::string& fullPath, const std::string& name,
                              const std::string& text) {
    SetValue(fullPath, name, kRegSz,
             std::vector<uint8_t>(text.c_str(), text.c_str() + text.size() + 1));
}

void RegistryStore::SetNumber(const std::string& fullPath, const std::string& name,
                              uint32_t number) {
    std::vector<uint8_t> data(4);
    std::memcpy(data.data(), &number, 4);
    SetValue(fullPath, name, kRegDword, data);
}

void RegistryStore::SetReadOnly(const std::string& fullPath, bool readOnly) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (auto key = Create(fullPath)) {
        key->readOnly = readOnly;
    }
}

std::shared_ptr<RegistryKey> RegistryStore::FindChild(const RegistryKey& key,
                                                      const std::string& name) {
    for (const auto& sub : key.subkeys) {
        if (SameName(sub->name, name)) {
            return sub;
        }
    }
    return nullptr;
}

std::shared_ptr<RegistryKey> RegistryStore::AddChild(const std::shared_ptr<RegistryKey>& parent,
                                                     const std::string& name) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    auto child = std::make_shared<RegistryKey>();
    child->name = name;
    child->parent = parent;
    Touch(*child);
    auto at = std::find_if(parent->subkeys.begin(), parent->subkeys.end(), [&](const auto& sub) {
        return strcasecmp(sub->name.c_str(), name.c_str()) > 0;
    });
    parent->subkeys.insert(at, child);
    Touch(*parent);
    return child;
}

void RegistryStore::RemoveKey(const std::shared_ptr<RegistryKey>& key) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (std::shared_ptr<RegistryKey> parent = key->parent.lock()) {
        auto& siblings = parent->subkeys;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), key), siblings.end());
        Touch(*parent);
    }
    Discard(*key);
}

bool RegistryStore::IsReadOnly(const RegistryKey& key) {
    if (key.readOnly) {
        return true;
    }
    for (auto above = key.parent.lock(); above; above = above->parent.lock()) {
        if (above->readOnly) {
            return true;
        }
    }
    return false;
}

RegistryValue* RegistryStore::FindValue(RegistryKey& key, const std::string& name) {
    for (RegistryValue& value : key.values) {
        if (SameName(value.name, name)) {
            return &value;
        }
    }
    return nullptr;
}

void RegistryStore::PutValue(RegistryKey& key, const std::string& name, uint32_t type,
                             std::vector<uint8_t> data) {
    if (RegistryValue* value = FindValue(key, name)) {
        value->type = type;
        value->data = std::move(data);
    } else {
        key.values.push_back({name, type, std::move(data)});
    }
    Touch(key);
}

bool RegistryStore::RemoveValue(RegistryKey& key, const std::string& name) {
    auto at = std::find_if(key.values.begin(), key.values.end(),
                           [&](const RegistryValue& value) { return SameName(value.name, name); });
    if (at == key.values.end()) {
        return false;
    }
    key.values.erase(at);
    Touch(key);
    return true;
}

void RegistryStore::Touch(RegistryKey& key) {
    // FILETIME counts from 1601; the system clock from 1970.
    constexpr uint64_t kEpochDifference = 116444736000000000ULL;
    auto since1970 = std::chrono::system_clock::now().time_since_epoch();
    key.lastWrite =
        kEpochDifference +
        static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(since1970).count() / 100);
}

bool RegistryStore::Parse(const std::string& text, std::vector<Operation>& operations,
                          std::string* error) {
    std::vector<std::string> lines;
    std::stringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    size_t lineNumber = 0; // of the logical line being read, counted from 1
    auto fail = [&](const std::string& problem) {
        if (error) {
            *error = "line " + std::to_string(lineNumber) + ": " + problem;
        }
        return false;
    };

    size_t index = 0;
    while (index < lines.size() && Trim(lines[index]).empty()) {
        ++index;
    }
    lineNumber = index + 1;
    if (index == lines.size() || Trim(lines[index]) != "REGEDIT4") {
        return fail("expected the header REGEDIT4");
    }
    ++index;

    std::string section; // the key the following values belong to; empty outside a section
    for (; index < lines.size(); ++index) {
        lineNumber = index + 1;
        std::string line = Trim(lines[index]);
        if (line.empty() || line[0] == ';') {
            continue;
        }
        // A line ending with a backslash goes on with the next one.
        while (!line.empty() && line.back() == '\\') {
            line.pop_back();
            if (++index == lines.size()) {
                return fail("the last line goes on past the end of the text");
            }
            line += Trim(lines[index]);
        }

        if (line[0] == '[') {
            if (line.back() != ']') {
                return fail("key section without its closing ]");
            }
            std::string path = line.substr(1, line.size() - 2);
            bool remove = !path.empty() && path[0] == '-';
            if (remove) {
                path.erase(0, 1);
            }
            std::vector<std::string> parts = SplitPath(path);
            if (parts.empty() || !IsRootName(parts[0])) {
                return fail("unknown root key in [" + path + "]");
            }
            if (remove) {
                if (parts.size() == 1) {
                    return fail("a root key cannot be deleted");
                }
                operations.push_back({Operation::DeleteKey, path, "", 0, {}});
                section.clear();
            } else {
                operations.push_back({Operation::CreateKey, path, "", 0, {}});
                section = path;
            }
            continue;
        }

        if (section.empty()) {
            return fail("value outside a key section");
        }
        std::string name;
        size_t pos = 0;
        std::string problem;
        if (line[0] == '@') {
            pos = 1;
        } else if (line[0] == '"') {
            if (!ParseQuoted(line, pos, name, problem)) {
                return fail(problem);
            }
        } else {
            return fail("expected a quoted value name or @");
        }
        std::string rest = Trim(line.substr(pos));
        if (rest.empty() || rest[0] != '=') {
            return fail("expected = after the value name");
        }
        rest = Trim(rest.substr(1));
        if (rest == "-") {
            operations.push_back({Operation::DeleteValue, section, name, 0, {}});
            continue;
        }
        Operation set{Operation::SetValue, section, name, 0, {}};
        if (!ParseData(rest, set.type, set.data, problem)) {
            return fail(problem);
        }
        operations.push_back(std::move(set));
    }
    return true;
}

void RegistryStore::Apply(const std::vector<Operation>& operations) {
    for (const Operation& operation : operations) {
        switch (operation.kind) {
        case Operation::CreateKey:
            Create(operation.path);
            break;
        case Operation::DeleteKey:
            DeleteKey(operation.path);
            break;
        case Operation::SetValue:
            SetValue(operation.path, operation.name, operation.type, operation.data);
            break;
        case Operation::DeleteValue:
            if (std::shared_ptr<RegistryKey> key = Find(operation.path)) {
                RemoveValue(*key, operation.name);
            }
            break;
        }
    }
}

bool RegistryStore::ImportText(const std::string& text, std::string* error) {
    std::vector<Operation> operations;
    if (!Parse(text, operations, error)) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> hold(lock_);
    Apply(operations);
    return true;
}

bool RegistryStore::WriteText(std::string& out, std::string* error) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    out = "REGEDIT4\r\n";
    for (auto& [name, root] : roots_) {
        if (!WriteKey(out, *root, name, true, error)) {
            return false;
        }
    }
    out += "\r\n";
    return true;
}

std::string RegistryStore::ExportText() {
    std::string text;
    WriteText(text, nullptr);
    return text;
}

bool RegistryStore::LoadFile(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& problem) {
        if (error) {
            *error = path + ": " + problem;
        }
        return false;
    };
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return fail(std::string("cannot open: ") + std::strerror(errno));
    }
    std::stringstream content;
    content << in.rdbuf();
    if (in.bad()) {
        return fail("cannot read");
    }
    std::vector<Operation> operations;
    std::string problem;
    if (!Parse(content.str(), operations, &problem)) {
        return fail(problem);
    }
    std::lock_guard<std::recursive_mutex> hold(lock_);
    for (auto& [name, root] : roots_) {
        Discard(*root);
    }
    MakeRoots();
    Apply(operations);
    return true;
}

bool RegistryStore::SaveFile(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& problem) {
        if (error) {
            *error = path + ": " + problem;
        }
        return false;
    };
    std::string text;
    std::string problem;
    if (!WriteText(text, &problem)) {
        return fail(problem);
    }

    // The new contents go to a temporary file beside the old one, reach the disk, and only then
    // replace the old file in one rename.
    std::filesystem::path target(path);
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    std::string temporary = (folder / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
    int fd = mkstemp(temporary.data());
    if (fd < 0) {
        return fail(std::string("cannot create a temporary file: ") + std::strerror(errno));
    }
    auto abandon = [&](const char* what) {
        std::string reason = std::string(what) + ": " + std::strerror(errno);
        if (fd >= 0) {
            close(fd);
        }
        unlink(temporary.c_str());
        return fail(reason);
    };
    if (fchmod(fd, 0644) != 0) {
        return abandon("cannot set the file mode");
    }
    for (size_t written = 0; written < text.size();) {
        ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return abandon("cannot write");
        }
        written += static_cast<size_t>(n);
    }
    if (fsync(fd) != 0) {
        return abandon("cannot flush to the disk");
    }
    int closing = fd;
    fd = -1;
    if (close(closing) != 0) {
        return abandon("cannot close");
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        return abandon("cannot replace the file");
    }
    // Make the rename itself durable; the new file is in place whatever this answers.
    int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        fsync(dir);
        close(dir);
    }
    return true;
}

} // namespace sim
