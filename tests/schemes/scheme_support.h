// What the scheme tests share: a scheme made by its class factory, its persistence interface,
// and its name and stored path as a client reads them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/com_ptr.h"
#include "include/tzrapi.h"
#include "include/zvinterfaces.h"
#include "tests/support/factory_object.h"
#include "tests/support/registry_probe.h"

// A new scheme from the scheme's class factory, as a client of the module makes one.
inline CComPtr<ISchemeNode> NewScheme() {
    return FactoryObject<ISchemeNode>(CLSID_Scheme, IID_IDisplayNode);
}

template <class T> CComPtr<IDisplayPersist> PersistOf(const CComPtr<T>& object) {
    CComPtr<IDisplayPersist> persist;
    EXPECT_EQ(object->QueryInterface(IID_IDisplayPersist, persist.ReceiveVoid()), S_OK);
    return persist;
}

inline std::string NameOf(ISchemeNode* scheme) {
    char name[20] = {};
    EXPECT_EQ(scheme->GetName(name, 0), S_OK);
    return std::string(name, strnlen(name, sizeof name));
}

inline std::string PathOf(IDisplayPersist* persist) {
    LPSTR path = nullptr;
    EXPECT_EQ(persist->GetPath(&path), S_OK);
    return path != nullptr ? path : "(null)";
}

// The number of cards EnumChildren walks.
inline int CardCount(ISchemeNode* scheme) {
    DWORD cursor = 0;
    int count = 0;
    for (;;) {
        CComPtr<IDisplayNode> card;
        if (scheme->EnumChildren(card.Receive(), &cursor) != S_OK) {
            return count;
        }
        ++count;
    }
}

// The live state saved as the stored scheme of the name, its cards read with the device flags.
inline void SaveSystemScheme(const char* name, DWORD flags = 0) {
    CComPtr<ISchemeNode> scheme;
    ASSERT_EQ(ZVGetSystemDeviceScheme(scheme.Receive(), flags), S_OK);
    ASSERT_EQ(scheme->SetName(name), S_OK);
    ASSERT_EQ(PersistOf(scheme)->Save(nullptr, nullptr), S_OK);
}

// The names of the values of HKEY_CURRENT_USER\path: the icon labels of a stored layout.
inline std::vector<std::string> ValueNames(const std::string& path) {
    std::vector<std::string> names;
    for (const RegistryValue& value : ReadValues(HKEY_CURRENT_USER, path)) {
        names.push_back(value.name);
    }
    return names;
}
