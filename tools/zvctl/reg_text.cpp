#include "tools/zvctl/reg_text.h"

#include <cstdio>
#include <sstream>

#include "tools/zvctl/command_error.h"

namespace {

void ReadKey(HKEY parent, const std::string& relative, const std::string& full,
             std::vector<RegText::Key>& keys) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(parent, relative.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return;
    }
    RegText::Key entry{full, {}};
    char name[16384];
    std::vector<uint8_t> data(65536);
    for (DWORD index = 0;; ++index) {
        DWORD nameLength = sizeof name, type = 0, size = static_cast<DWORD>(data.size());
        if (RegEnumValueA(key, index, name, &nameLength, nullptr, &type, data.data(), &size) !=
            ERROR_SUCCESS) {
            break;
        }
        entry.values.push_back({std::string(name, nameLength), type,
                                std::vector<uint8_t>(data.begin(), data.begin() + size)});
    }
    keys.push_back(std::move(entry));
    std::vector<std::string> children;
    for (DWORD index = 0;; ++index) {
        DWORD length = sizeof name;
        if (RegEnumKeyExA(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            break;
        }
        children.emplace_back(name, length);
    }
    for (const std::string& child : children) {
        ReadKey(key, child, full + "\\" + child, keys);
    }
    RegCloseKey(key);
}

std::string Quoted(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

[[noreturn]] void Malformed(const std::string& source, size_t line, const std::string& what) {
    throw CommandError::BadInput(source + ": line " + std::to_string(line) + ": " + what);
}

// A quoted text at the start of `rest`; the rest is what follows the closing quote.
bool ReadQuoted(std::string& rest, std::string& text) {
    if (rest.empty() || rest[0] != '"') {
        return false;
    }
    text.clear();
    for (size_t i = 1; i < rest.size(); ++i) {
        if (rest[i] == '\\' && i + 1 < rest.size()) {
            text += rest[++i];
        } else if (rest[i] == '"') {
            rest = rest.substr(i + 1);
            return true;
        } else {
            text += rest[i];
        }
    }
    return false;
}

bool ReadHexBytes(const std::string& text, std::vector<uint8_t>& data) {
    std::stringstream parts(text);
    std::string part;
    while (std::getline(parts, part, ',')) {
        size_t start = part.find_first_not_of(" \t");
        size_t end = part.find_last_not_of(" \t");
        if (start == std::string::npos) {
            return false;
        }
        part = part.substr(start, end - start + 1);
        if (part.size() != 2 ||
            part.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
            return false;
        }
        data.push_back(static_cast<uint8_t>(std::stoul(part, nullptr, 16)));
    }
    return true;
}

} // namespace

std::vector<RegText::Key> RegText::Read(const std::string& path, HKEY root, const char* rootName) {
    std::vector<Key> keys;
    ReadKey(root, path, std::string(rootName) + "\\" + path, keys);
    return keys;
}

std::string RegText::Text(const std::vector<Key>& keys) {
    std::string text = "REGEDIT4\n";
    for (const Key& key : keys) {
        text += "\n[" + key.path + "]\n";
        for (const Value& value : key.values) {
            std::string line = value.name.empty() ? "@=" : Quoted(value.name) + "=";
            if (value.type == REG_SZ) {
                std::string content(value.data.begin(), value.data.end());
                if (!content.empty() && content.back() == '\0') {
                    content.pop_back();
                }
                line += Quoted(content);
            } else if (value.type == REG_DWORD && value.data.size() == 4) {
                char number[16];
                std::snprintf(number, sizeof number, "dword:%08x",
                              value.data[0] | value.data[1] << 8 | value.data[2] << 16 |
                                  static_cast<unsigned>(value.data[3]) << 24);
                line += number;
            } else {
                char prefix[24];
                if (value.type == REG_BINARY) {
                    std::snprintf(prefix, sizeof prefix, "hex:");
                } else {
                    std::snprintf(prefix, sizeof prefix,
                                  "hex(%lx):", static_cast<unsigned long>(value.type));
                }
                line += prefix;
                for (size_t i = 0; i < value.data.size(); ++i) {
                    char byte[4];
                    std::snprintf(byte, sizeof byte, "%02x", value.data[i]);
                    line += (i == 0 ? "" : ",") + std::string(byte);
                }
            }
            text += line + "\n";
        }
    }
    return text;
}

std::vector<RegText::Key> RegText::Parse(const std::string& text, const std::string& source) {
    std::vector<Key> keys;
    std::stringstream lines(text);
    std::string line;
    size_t number = 0;
    bool header = false;
    while (std::getline(lines, line)) {
        ++number;
        const size_t first = number;
        // Hex data may go on over lines that end with a backslash.
        while (!line.empty() && (line.back() == '\\' || line.back() == '\r')) {
            if (line.back() == '\r') {
                line.pop_back();
                continue;
            }
            std::string next;
            if (!std::getline(lines, next)) {
                break;
            }
            ++number;
            line.pop_back();
            line += next.substr(std::min(next.find_first_not_of(" \t"), next.size()));
        }
        if (line.empty() || line[0] == ';') {
            continue;
        }
        if (!header) {
            if (line != "REGEDIT4") {
                Malformed(source, first, "REGEDIT4 text begins with the line REGEDIT4");
            }
            header = true;
            continue;
        }
        if (line[0] == '[') {
            if (line.back() != ']' || line.size() < 3) {
                Malformed(source, first, "a key line ends with ]");
            }
            if (line[1] == '-') {
                Malformed(source, first, "deleting keys is not accepted");
            }
            keys.push_back({line.substr(1, line.size() - 2), {}});
            continue;
        }
        if (keys.empty()) {
            Malformed(source, first, "a value before any key");
        }
        Value value;
        std::string rest = line;
        if (rest[0] == '@') {
            rest = rest.substr(1);
        } else if (!ReadQuoted(rest, value.name)) {
            Malformed(source, first, "a value line begins with a quoted name or @");
        }
        if (rest.empty() || rest[0] != '=') {
            Malformed(source, first, "= expected after the value's name");
        }
        rest = rest.substr(1);
        std::string content;
        if (rest == "-") {
            Malformed(source, first, "deleting values is not accepted");
        } else if (ReadQuoted(rest, content)) {
            if (!rest.empty()) {
                Malformed(source, first, "text after the closing quote");
            }
            value.type = REG_SZ;
            value.data.assign(content.begin(), content.end());
            value.data.push_back(0);
        } else if (rest.rfind("dword:", 0) == 0) {
            const std::string digits = rest.substr(6);
            if (digits.size() != 8 ||
                digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
                Malformed(source, first, "dword: takes eight hexadecimal digits");
            }
            uint32_t number32 = static_cast<uint32_t>(std::stoul(digits, nullptr, 16));
            value.type = REG_DWORD;
            value.data = {static_cast<uint8_t>(number32), static_cast<uint8_t>(number32 >> 8),
                          static_cast<uint8_t>(number32 >> 16),
                          static_cast<uint8_t>(number32 >> 24)};
        } else if (rest.rfind("hex", 0) == 0) {
            size_t colon = rest.find(':');
            std::string kind = rest.substr(3, colon == std::string::npos ? 0 : colon - 3);
            value.type = REG_BINARY;
            if (!kind.empty()) {
                if (kind.size() < 3 || kind.front() != '(' || kind.back() != ')' ||
                    kind.find_first_not_of("0123456789abcdefABCDEF", 1) != kind.size() - 1) {
                    Malformed(source, first, "hex(TYPE): takes a hexadecimal type");
                }
                value.type = static_cast<DWORD>(std::stoul(kind.substr(1), nullptr, 16));
            }
            const std::string bytes = colon == std::string::npos ? "" : rest.substr(colon + 1);
            if (colon == std::string::npos ||
                (!bytes.empty() && !ReadHexBytes(bytes, value.data))) {
                Malformed(source, first, "hex data is pairs of hexadecimal digits with commas");
            }
        } else {
            Malformed(source, first, "a value is a quoted text, dword: or hex:");
        }
        keys.back().values.push_back(std::move(value));
    }
    if (!header) {
        Malformed(source, 1, "REGEDIT4 text begins with the line REGEDIT4");
    }
    return keys;
}

void RegText::Write(const std::vector<Key>& keys) {
    const std::string prefix = std::string(kRoot) + "\\";
    for (const Key& entry : keys) {
        HKEY key = nullptr;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, entry.path.substr(prefix.size()).c_str(), 0, nullptr,
                            0, KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS) {
            throw CommandError::Failed("the registry refused the key " + entry.path);
        }
        for (const Value& value : entry.values) {
            if (RegSetValueExA(key, value.name.empty() ? nullptr : value.name.c_str(), 0,
                               value.type, value.data.data(),
                               static_cast<DWORD>(value.data.size())) != ERROR_SUCCESS) {
                RegCloseKey(key);
                throw CommandError::Failed("the registry refused a value of " + entry.path);
            }
        }
        RegCloseKey(key);
    }
}
