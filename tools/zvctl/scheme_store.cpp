#include "tools/zvctl/scheme_store.h"

#include "tools/zvctl/command_error.h"
#include "tools/zvctl/exports.h"

Held<ISchemeNode> SchemeStore::System() {
    Held<ISchemeNode> scheme;
    if (Exports::Get<Exports::GetSystemScheme>("ZVGetSystemScheme")(scheme.Out()) != S_OK ||
        !scheme) {
        throw CommandError::Failed("the system scheme cannot be built from the hardware");
    }
    return scheme;
}

std::string SchemeStore::KeyPath(const std::string& name) {
    return std::string(kSchemesKey) + "\\" + name;
}

void SchemeStore::CheckName(const std::string& name) {
    if (name.empty()) {
        throw CommandError::BadInput("a scheme needs a name");
    }
    if (name.size() >= kNameField) {
        throw CommandError::BadInput("scheme name \"" + name + "\" is longer than " +
                                     std::to_string(kNameField - 1) + " characters");
    }
    if (name.find_first_of("\\\r\n") != std::string::npos || name == "." || name == "..") {
        throw CommandError::BadInput("scheme name \"" + name + "\" cannot name a key");
    }
    if (_stricmp(name.c_str(), kSystemName) == 0) {
        throw CommandError::BadInput("\"" + name + "\" is the live state, not a stored scheme");
    }
}

bool SchemeStore::Exists(const std::string& name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, KeyPath(name).c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

std::vector<std::string> SchemeStore::Names() {
    std::vector<std::string> names;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kSchemesKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return names;
    }
    char name[MAX_PATH + 1];
    for (DWORD index = 0;; ++index) {
        DWORD length = sizeof name;
        if (RegEnumKeyExA(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            break;
        }
        names.emplace_back(name, length);
    }
    RegCloseKey(key);
    return names;
}

Held<ISchemeNode> SchemeStore::Stored(const std::string& name) {
    CheckName(name);
    if (!Exists(name)) {
        throw CommandError::BadInput("no scheme \"" + name + "\" is stored");
    }
    Held<IDisplayPersist> persist;
    CLSID classId{};
    HRESULT result = Exports::Get<Exports::PersistObjectFromPath>(
        "ZVGeneratePersistObjectFromPath")(KeyPath(name).c_str(), persist.Out(), &classId);
    if (result != S_OK || !persist || !IsEqualCLSID(classId, CLSID_Scheme)) {
        throw CommandError::BadInput("\"" + name + "\" is not a stored scheme");
    }
    Held<ISchemeNode> scheme = persist.Query<ISchemeNode>(IID_ISchemeNode);
    if (!scheme) {
        throw CommandError::Failed("the stored scheme \"" + name +
                                   "\" answers no scheme interface");
    }
    return scheme;
}

std::string SchemeStore::NameOf(ISchemeNode* scheme) {
    char name[kNameField] = {};
    scheme->GetName(name, sizeof name);
    name[kNameField - 1] = '\0';
    return name;
}

std::vector<Held<IDisplayNode>> SchemeStore::Cards(ISchemeNode* scheme) {
    std::vector<Held<IDisplayNode>> cards;
    DWORD cursor = 0;
    for (;;) {
        Held<IDisplayNode> card;
        if (scheme->EnumChildren(card.Out(), &cursor) != S_OK || !card) {
            break;
        }
        cards.push_back(std::move(card));
    }
    return cards;
}
