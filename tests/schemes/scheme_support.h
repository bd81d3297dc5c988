// What the scheme tests share: a scheme made by its class factory, its persistence interface,
// and its name and stored path as a client reads them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "include/tzrapi.h"
#include "include/zvinterfaces.h"
#include "tests/support/com_ref.h"

// A new scheme from the scheme's class factory, as a client of the module makes one.
inline ComRef<ISchemeNode> NewScheme() {
    ComRef<ISchemeNode> scheme;
    ComRef<IClassFactory> factory;
    EXPECT_EQ(DllGetClassObject(CLSID_Scheme, IID_IClassFactory, factory.OutVoid()), S_OK);
    if (factory) {
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_IDisplayNode, scheme.OutVoid()), S_OK);
    }
    return scheme;
}

template <class T> ComRef<IDisplayPersist> PersistOf(const ComRef<T>& object) {
    ComRef<IDisplayPersist> persist;
    EXPECT_EQ(object->QueryInterface(IID_IDisplayPersist, persist.OutVoid()), S_OK);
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
        ComRef<IDisplayNode> card;
        if (scheme->EnumChildren(card.Out(), &cursor) != S_OK) {
            return count;
        }
        ++count;
    }
}
