#include "sim/registry_store.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace sim {
namespace {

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

} // namespace

RegistryStore::RegistryStore() {
    for (const char* name : {"HKEY_LOCAL_MACHINE", "HKEY_CURRENT_USER", "HKEY_USERS",
                             "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA"}) {
        auto key = std::make_shared<RegistryKey>();
        key->name = name;
        roots_.emplace_back(name, key);
    }
    Create("HKEY_LOCAL_MACHINE\\Software\\Classes");
}

std::shared_ptr<RegistryKey> RegistryStore::Root(uint32_t predefined) {
    switch (predefined) {
    case 0x80000000:
        return Find("HKEY_LOCAL_MACHINE\\Software\\Classes");
    case 0x80000001:
        return Find("HKEY_CURRENT_USER");
    case 0x80000002:
        return Find("HKEY_LOCAL_MACHINE");
    case 0x80000003:
        return Find("HKEY_USERS");
    case 0x80000005:
        return Find("HKEY_CURRENT_CONFIG");
    case 0x80000006:
        return Find("HKEY_DYN_DATA");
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
    std::shared_ptr<RegistryKey> key;
    for (auto& [name, root] : roots_) {
        if (SameName(name, parts[0])) {
            key = root;
        }
    }
    if (!key && SameName(parts[0], "HKEY_CLASSES_ROOT")) {
        key = Root(0x80000000);
    }
    for (size_t i = 1; key && i < parts.size(); ++i) {
        std::shared_ptr<RegistryKey> next;
        for (auto& sub : key->subkeys) {
            if (SameName(sub->name, parts[i])) {
                next = sub;
            }
        }
        key = next;
    }
    return key;
}

std::shared_ptr<RegistryKey> RegistryStore::Create(const std::string& fullPath) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    std::vector<std::string> parts = SplitPath(fullPath);
    if (parts.empty()) {
        return nullptr;
    }
    std::shared_ptr<RegistryKey> key = Find(parts[0]);
    for (size_t i = 1; key && i < parts.size(); ++i) {
        std::shared_ptr<RegistryKey> next;
        for (auto& sub : key->subkeys) {
            if (SameName(sub->name, parts[i])) {
                next = sub;
            }
        }
        if (!next) {
            next = std::make_shared<RegistryKey>();
            next->name = parts[i];
            next->parent = key.get();
            auto at = std::find_if(key->subkeys.begin(), key->subkeys.end(), [&](auto& sub) {
                return strcasecmp(sub->name.c_str(), parts[i].c_str()) > 0;
            });
            key->subkeys.insert(at, next);
        }
        key = next;
    }
    return key;
}

void RegistryStore::SetBinary(const std::string& fullPath, const std::string& name,
                              const std::vector<uint8_t>& data) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    std::shared_ptr<RegistryKey> key = Create(fullPath);
    if (!key) {
        return;
    }
    for (auto& value : key->values) {
        if (SameName(value.name, name)) {
            value.type = 3;
            value.data = data;
            return;
        }
    }
    key->values.push_back({name, 3, data});
}

void RegistryStore::SetString(const std::string& fullPath, const std::string& name,
                              const std::string& text) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    SetBinary(fullPath, name, std::vector<uint8_t>(text.c_str(), text.c_str() + text.size() + 1));
    for (auto& value : Find(fullPath)->values) {
        if (SameName(value.name, name)) {
            value.type = 1;
        }
    }
}

void RegistryStore::SetNumber(const std::string& fullPath, const std::string& name,
                              uint32_t number) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    std::vector<uint8_t> data(4);
    std::memcpy(data.data(), &number, 4);
    SetBinary(fullPath, name, data);
    for (auto& value : Find(fullPath)->values) {
        if (SameName(value.name, name)) {
            value.type = 4;
        }
    }
}

void RegistryStore::SetReadOnly(const std::string& fullPath, bool readOnly) {
    std::lock_guard<std::recursive_mutex> hold(lock_);
    if (auto key = Create(fullPath)) {
        key->readOnly = readOnly;
    }
}

// REGEDIT4 text and files: to come.
bool RegistryStore::ImportText(const std::string&, std::string* error) {
    if (error) {
        *error = "registry text import is not available yet";
    }
    return false;
}

std::string RegistryStore::ExportText() { return "REGEDIT4\r\n\r\n"; }

bool RegistryStore::LoadFile(const std::string&, std::string* error) { return ImportText("", error); }

bool RegistryStore::SaveFile(const std::string&, std::string* error) { return ImportText("", error); }

} // namespace sim
